// The contacts tab with a generated directory of 100,000 people in 2,000 departments: reading the reply into the
// tree, handing the tree to the main thread (the company page taking it and reloading), one search by name, and a
// department page of 5,000 people until its first paint. Each figure is the median of several runs.
// Run:  QT_QPA_PLATFORM=offscreen build/benchmarks/contacts_benchmark
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "Goal.h"
#include "ScratchHome.h"
#include "contacts/CompanyTableView.h"
#include "contacts/DepartMent.h"
#include "contacts/DepartMentViewController.h"
#include "contacts/DirectorySearch.h"
#include "platform/Dispatch.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "protocol/Reply.h"
#include "store/DirectoryImport.h"
#include "ui/Window.h"

namespace {

constexpr int kPeople = 100000, kDepartments = 2000, kBigDepartment = 5000, kRuns = 7;

// Keys d0 ... d1999: twenty at the top, each other under the one twenty places before it; the people spread over
// all of them but the first, which holds 5,000.
std::string generatedReply() {
    const char* surnames[] = {"张", "王", "李", "赵", "陈", "刘", "杨", "黄", "周", "吴"};
    const char* given[] = {"伟", "芳", "娜", "敏", "静", "磊", "强", "洋", "杰", "霞", "军", "丽"};
    Json department = Json::object();
    for (int i = 0; i < kDepartments; ++i)
        department["d" + std::to_string(i)] =
            Json::array({i < 20 ? "0" : "d" + std::to_string(i - 20), "部门" + std::to_string(i)});
    Json userInfo = Json::object();
    for (int i = 0; i < kPeople; ++i) {
        const int home = i < kBigDepartment ? 0 : 1 + i % (kDepartments - 1);
        Json texts = Json::array(
            {"d" + std::to_string(home), std::string(surnames[i % 10]) + given[(i / 10) % 12] + given[(i / 120) % 12],
             std::to_string(i % 2), std::to_string(8000 + i % 1000), std::to_string(13800000000LL + i)});
        for (int f = 5; f < 14; ++f) texts.push_back(f == 13 ? std::to_string(13800000000LL + i) : "");
        userInfo["u" + std::to_string(i)] = std::move(texts);
    }
    return Json{{"result", 200}, {"userInfo", userInfo}, {"department", department}}.dump();
}

double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

double timeMs(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    benchmarks::ScratchHome home;
    QApplication app(argc, argv);
    platform::Settings::reload();
    const std::string text = generatedReply();

    std::vector<double> parse, build, handOver, search, page;
    std::optional<Json> reply;
    std::shared_ptr<const contacts::Directory> directory;
    for (int run = 0; run < kRuns; ++run) {
        parse.push_back(timeMs([&] { reply = reply::read(text, store::kPeopleMember); }));
        build.push_back(timeMs([&] { directory = *contacts::Directory::read(reply, text); }));
    }

    ui::Window window(ui::Size{375, 667});
    window.makeKeyAndVisible();
    contacts::CompanyTableView table(&window);
    table.setFrame(ui::Rect{0, 0, 375, 554});
    table.show();
    for (int run = 0; run < kRuns; ++run) {
        // From a background thread, as the request's queue hands it over, until the page has reloaded.
        std::atomic<bool> done{false};
        QElapsedTimer timer;
        timer.start();
        std::thread([&] {
            dispatch::main_async([&] {
                table.setDirectory(directory);
                table.reloadData();
                handOver.push_back(timer.nsecsElapsed() / 1e6);
                done = true;
            });
        }).join();
        while (!done) QApplication::processEvents();
    }

    for (int run = 0; run < kRuns; ++run)
        search.push_back(timeMs([&] {
            volatile size_t found = contacts::searchByName(directory->people, {}, "张伟").size();
            (void)found;
        }));

    const contacts::DepartMent& big = *directory->departments.front();
    for (int run = 0; run < kRuns; ++run)
        page.push_back(timeMs([&] {
            auto* screen = contacts::DepartMentViewController::forDepartment(directory, big);
            screen->view()->setParent(&window);
            screen->view()->setFrame(ui::Rect{0, 0, 375, 667});
            screen->view()->show();
            (void)screen->view()->grab();
            delete screen;
        }));

    std::printf("%d people, %d departments, %zu bytes of reply; %zu people on the page\n", kPeople, kDepartments,
                text.size(), big.userArray.size());
    std::printf("reading the reply's JSON before the build (no goal): %.1f ms\n", median(parse));
    benchmarks::printGoal({"directory tree build", median(build), "ms", 50});
    benchmarks::printGoal({"hand-over to the main thread and company page reload", median(handOver), "ms", 5});
    benchmarks::printGoal({"search by name over 100,000 people", median(search), "ms", 10});
    benchmarks::printGoal({"department page of 5,000 people to first paint", median(page), "ms", 50});
    return 0;
}
