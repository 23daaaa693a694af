// The handset contacts page over a 5,000-contact export (the contact-import benchmark's file, with three-character
// Chinese names): from access granted to the page filled (the reading runs on a global queue), the main thread's
// part of it (the lists replaced, the table reloaded and painted), and a jump through the section index.
// Run:  QT_QPA_PLATFORM=offscreen build/benchmarks/handset_contacts_benchmark
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "ContactExport.h"
#include "Goal.h"
#include "ScratchHome.h"

#include "contacts/PersonalView.h"
#include "platform/ContactStore.h"
#include "platform/Log.h"
#include "ui/Window.h"

namespace {

constexpr int kContacts = 5000;
constexpr int kRuns = 5;

void chineseName(int i, platform::Contact& contact) {
    static const char* const family[] = {"张", "王", "李", "赵", "陈", "刘", "杨", "黄", "周", "吴", "徐", "孙",
                                         "胡", "朱", "高", "林", "何", "郭", "马", "罗", "梁", "宋", "郑", "谢"};
    static const char* const given[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋",
                                        "勇", "艳", "杰", "涛", "明", "超", "秀", "霞", "平", "刚"};
    contact.familyName = family[i % 24];
    contact.givenName = std::string(given[(i / 24) % 20]) + given[(i / 480) % 20];
}

double since(const std::chrono::steady_clock::time_point& start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Runs the event loop until `done` holds, sleeping while there is nothing to do (the reading has the CPU).
template <typename Condition>
void waitFor(Condition done) {
    while (!done()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace

int main(int argc, char** argv) {
    const benchmarks::ScratchHome home;
    if (!home.ok()) return 2;
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    platform::setLogSink([](const std::string&) {});

    auto& store = platform::ContactStore::shared();
    const auto file = benchmarks::exportFile(kContacts, chineseName);
    std::filesystem::create_directories(store.file().parent_path());
    std::filesystem::rename(file, store.file());
    store.setAuthorizationStatus(platform::ContactStore::AuthorizationStatus::Authorized);
    std::printf("%d contacts, %.1f MB\n", kContacts,
                static_cast<double>(std::filesystem::file_size(store.file())) / 1e6);

    ui::Window window(ui::Size{375, 667});
    window.makeKeyAndVisible();
    auto* page = new contacts::PersonalView(&window);
    page->setFrame(ui::Rect{0, 108, 375, 554});
    page->show();

    // From access granted to the page filled: the first reading builds the worker's transliterator too.
    std::vector<double> fills;
    bool filled = false;
    page->onContactsChanged = [&] { filled = true; };
    for (int run = 0; run < kRuns; ++run) {
        filled = false;
        const auto start = std::chrono::steady_clock::now();
        page->accessAddressBook();
        waitFor([&] { return filled; });
        page->repaint();
        fills.push_back(since(start));
    }
    benchmarks::printGoal({"access granted -> page shown, first reading", fills.front(), "ms", 500});
    benchmarks::printGoal({"access granted -> page shown, worst later reading",
                           *std::max_element(fills.begin() + 1, fills.end()), "ms", 500});
    std::printf("sections: %zu, contacts: %zu\n", page->sortSetArray().size(), page->name().size());

    // The main thread's part: the lists replaced, the table reloaded and painted.
    contacts::PersonalContacts lists{page->name(), page->nameArray(), page->sortSetArray(), page->array()};
    double worstHandOver = 0;
    for (int run = 0; run < kRuns; ++run) {
        auto copy = lists;
        const auto start = std::chrono::steady_clock::now();
        page->setContacts(std::move(copy));
        page->repaint();
        worstHandOver = std::max(worstHandOver, since(start));
    }
    benchmarks::printGoal({"main-thread hand-over (replace, reload, paint), worst", worstHandOver, "ms", 5});

    // A title of the index to its section shown, for every title, down and back up.
    double worstJump = 0;
    const int sections = static_cast<int>(page->sortSetArray().size());
    std::vector<int> order;
    for (int s = 0; s < sections; ++s) order.push_back(s);
    for (int s = sections - 1; s >= 0; --s) order.push_back(s);
    for (int s : order) {
        const auto start = std::chrono::steady_clock::now();
        page->scrollToSection(s);
        page->repaint();
        worstJump = std::max(worstJump, since(start));
    }
    benchmarks::printGoal({"index jump to a section shown, worst", worstJump, "ms", 16});
    return 0;
}
