// Every list outside the contacts tab, filled past a screenful and shown as the app shows it (inside its tab and
// navigation stack, with the bars it has): scrolled to its end, its last row lies wholly in sight under no bar, on the
// small, middle and large screens.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "account/AboutViewController.h"
#include "account/MineViewController.h"
#include "account/PersonalViewController.h"
#include "app/BaseTabBarController.h"
#include "calls/dialpad/CallViewController.h"
#include "calls/recording/RecordingEntry.h"
#include "net/UserData.h"
#include "platform/ContactStore.h"
#include "platform/Folders.h"
#include "platform/Reachability.h"
#include "platform/UserDefaults.h"
#include "recordings/MyRecordingViewController.h"
#include "records/CallDetailsViewController.h"
#include "records/CallRecordsViewController.h"
#include "records/NotCallsViewController.h"
#include "records/RecordsListViewController.h"
#include "screens/NumberToContacts.h"
#include "settings/MySetViewController.h"
#include "settings/RemindViewController.h"
#include "store/Database.h"
#include "store/Records.h"
#include "support/ManualClock.h"
#include "support/RowsInSight.h"
#include "support/TestSupport.h"
#include "support/doubles/FakeCallEngine.h"
#include "ui/Button.h"
#include "ui/ContactPickerViewController.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/Window.h"

using namespace std::chrono_literals;

namespace {

// Each seeded list gets this many rows, and unfoldedMatches also waits for exactly this many
// matches.
constexpr int kRows = 40;  // more than the largest screen shows of any list

// Recreates the call records table and inserts kRows calls that differ only in their time, "09:10"
// to "09:49", so each records list holds more rows than fit on screen.
void seedRecords() {
    store::dropRecords();
    store::inDatabase([](store::Database& db) {
        store::createRecords(db);
        for (int i = 0; i < kRows; ++i)
            store::insertRecord(db, {"张三", "13800138000", "09:" + std::to_string(10 + i), "0", "00:00:00",
                                     std::string("中国移动"), std::string("call"), std::nullopt});
    });
}

// Drops and recreates the phone book, then adds kRows entries numbered 13800001000 to 13800001039.
// All of them start with "138", the digits that unfoldedMatches dials.
void seedPhoneBook() {
    store::inDatabase([](store::Database& db) {
        db.executeUpdate(store::kDropBook);
        db.executeUpdate(store::kCreateBook);
        for (int i = 0; i < kRows; ++i)
            db.executeUpdate(store::kInsertBook, {"同事" + std::to_string(i), "1380000" + std::to_string(1000 + i)});
    });
}

// Empties and recreates the documents folder, then writes kRows recording entries named by time,
// all with the same number, direction and length; the error code keeps a missing folder from
// throwing.
void seedRecordings() {
    std::error_code ec;
    std::filesystem::remove_all(platform::folders::documents(), ec);
    std::filesystem::create_directories(platform::folders::documents());
    for (int i = 0; i < kRows; ++i)
        calls::writeRecordingEntry(platform::folders::documents() / ("05-12 10:" + std::to_string(10 + i) + ".aiff"),
                                   {"13800138000", "呼出", "0分42秒"});
}

// Grants contacts access and adds contacts only until kRows exist, counting those already in the
// shared store, so repeated cases do not keep growing it. An empty enumeration result counts as
// zero.
void seedHandsetContacts() {
    auto& contacts = platform::ContactStore::shared();
    contacts.setAuthorizationStatus(platform::ContactStore::AuthorizationStatus::Authorized);
    for (int i = static_cast<int>(contacts.enumerateContacts().value_or(std::vector<platform::Contact>{}).size());
         i < kRows; ++i) {
        platform::Contact contact{{}, "联系人" + std::to_string(i),
                                  "", {{platform::kLabelPhoneNumberMobile, "1390000" + std::to_string(i)}},
                                  {}, {}};
        contacts.addContact(contact);
    }
}

struct Size {
    int width, height;
};

// gtest finds these PrintTo overloads by argument lookup and prints parameters with them instead
// of as raw bytes.
void PrintTo(const Size& size, std::ostream* out) {
    *out << size.width << "x" << size.height;
}

struct Shown;

// One list: what it is, how its rows are stored before the tabs start (none: its rows are fixed and fit the
// screen), and how a user opens it.
struct List {
    const char* name;
    // This is empty for lists whose rows are fixed, and the test then skips both seeding and the
    // check that rows overflow.
    std::function<void()> seed;
    // Navigates the shell to the list and returns its table, or nullptr when any screen on the way
    // fails to appear.
    std::function<ui::TableView*(Shown&)> open;
};

// The app's tab shell on a window of one screen size, on the manual clock, with no network for the screens'
// own requests.
struct Shown {
    // Each navigation step advances this shared clock rather than waiting in real time.
    testsupport::ManualClock& clock;
    Size size;
    // This member is declared after size, so the window is built from the size the constructor has
    // already set.
    ui::Window window{ui::Size{static_cast<double>(size.width), static_cast<double>(size.height)}};
    app::BaseTabBarController* shell = nullptr;

    // Shows the window, installs the tab shell, then settles the clock so pending startup work has
    // run before any list is opened.
    Shown(testsupport::ManualClock& c, Size s) : clock(c), size(s) {
        window.makeKeyAndVisible();
        shell = new app::BaseTabBarController;
        window.setRootViewController(shell);
        clock.settle();
    }
    ~Shown() { window.setRootViewController(nullptr); }

    // Each tab is assumed to hold a navigation controller, and the static_cast does not check
    // that.
    ui::NavigationController* tab(int index) {
        shell->setSelectedIndex(index);
        clock.settle();
        return static_cast<ui::NavigationController*>(shell->selectedViewController());
    }
    template <typename Screen>
    Screen* top(ui::NavigationController* nav) {
        clock.advance(1s);  // a push slides in
        return qobject_cast<Screen*>(nav->topViewController());
    }
    // Calls the table's own selection handler as a tap would, then gives the push it triggers a
    // second to finish.
    void select(ui::TableView* table, ui::IndexPath path) {
        table->didSelectRowAtIndexPath(*table, path);
        clock.advance(1s);
    }
    // Tab 3 holds the account screens and tab 1 the call records, and each helper returns the root
    // screen of that tab's stack.
    account::MineViewController* me() {
        return static_cast<account::MineViewController*>(tab(3)->viewControllers().front());
    }
    records::CallRecordsViewController* records() {
        return static_cast<records::CallRecordsViewController*>(tab(1)->viewControllers().front());
    }
};

ui::TableView* allCalls(Shown& s) {
    return s.records()->currentViewController()->tableView();
}

ui::TableView* missedCalls(Shown& s) {
    auto* screen = s.records();
    // Segment 1 switches the records screen to the list reached through nvc().
    screen->seg()->tapSegment(1);
    s.clock.advance(1s);
    return screen->nvc()->tableView();
}

ui::TableView* callDetails(Shown& s) {
    auto* list = s.records()->currentViewController()->tableView();
    // Looks for a child named "detailButton" in the first row. Without one, the case fails as a
    // list that did not open.
    auto* detail = list->cellForRowAt(0)->findChild<QWidget*>("detailButton");
    if (!detail) return nullptr;
    QTest::mouseClick(detail, Qt::LeftButton, {}, detail->rect().center());
    auto* screen = s.top<records::CallDetailsViewController>(s.tab(1));
    return screen ? screen->tableView() : nullptr;
}

ui::TableView* unfoldedMatches(Shown& s) {
    auto* pad = static_cast<calls::CallViewController*>(s.tab(0)->viewControllers().front());
    for (char c : std::string("138")) {
        // The index is c - '1', so '1' maps to key 0, '3' to key 2 and '8' to key 7.
        ui::Button* key = pad->keyButton(c - '1');
        QTest::mouseClick(key, Qt::LeftButton, {}, key->rect().center());
    }
    // Waits in real time until the match list holds all kRows phone book entries, and only then
    // taps the pad's button.
    if (!testsupport::waitUntil([&] { return pad->popView()->dataArray.size() == kRows; })) return nullptr;
    QTest::mouseClick(pad->button(), Qt::LeftButton, {}, pad->button()->rect().center());
    s.clock.advance(1s);  // the list unfolds
    return pad->selected() ? pad->popView() : nullptr;
}

ui::TableView* contactPicker(Shown& s) {
    auto* pad = static_cast<calls::CallViewController*>(s.tab(0)->viewControllers().front());
    calls::addNumberToExistingContact(pad, "13800138000");
    s.clock.advance(1s);  // the picker rises
    // The picker may be presented from the tab shell or from the pad, so both are checked.
    auto* picker = qobject_cast<ui::ContactPickerViewController*>(s.shell->presentedViewController());
    if (!picker) picker = qobject_cast<ui::ContactPickerViewController*>(pad->presentedViewController());
    return picker ? picker->tableView() : nullptr;
}

ui::TableView* meTab(Shown& s) {
    return s.me()->myTableView();
}

ui::TableView* personalData(Shown& s) {
    auto* me = s.me();
    // On the account tab, row {0, 0} opens personal data, {1, 0} recordings, {2, 0} settings and
    // {2, 1} about.
    s.select(me->myTableView(), {0, 0});
    auto* screen = s.top<account::PersonalViewController>(me->navigationController());
    return screen ? screen->tableView() : nullptr;
}

ui::TableView* recordings(Shown& s) {
    auto* me = s.me();
    s.select(me->myTableView(), {1, 0});
    auto* screen = s.top<account::MyRecordingViewController>(me->navigationController());
    return screen ? screen->tableView() : nullptr;
}

account::MySetViewController* openSettings(Shown& s) {
    auto* me = s.me();
    s.select(me->myTableView(), {2, 0});
    return s.top<account::MySetViewController>(me->navigationController());
}

ui::TableView* settings(Shown& s) {
    auto* screen = openSettings(s);
    return screen ? screen->tableView() : nullptr;
}

ui::TableView* forwardingNumbers(Shown& s) {
    auto* set = openSettings(s);
    if (!set) return nullptr;
    // Row {1, 0} of settings opens the forwarding screen. Because the network is reported as down,
    // that screen is fed kRows numbers directly, alternating the flag true and false.
    s.select(set->tableView(), {1, 0});
    auto* screen = s.top<account::RemindViewController>(set->navigationController());
    if (!screen) return nullptr;
    std::vector<account::ForwardingNumber> numbers;
    for (int i = 0; i < kRows; ++i) numbers.push_back({i % 2 == 0, "40080080" + std::to_string(10 + i)});
    screen->showNumbers(std::move(numbers));
    // Settles the clock so the table has taken the numbers before it is measured.
    s.clock.settle();
    return screen->tableView();
}

ui::TableView* about(Shown& s) {
    auto* me = s.me();
    s.select(me->myTableView(), {2, 1});
    auto* screen = s.top<account::AboutViewController>(me->navigationController());
    return screen ? screen->tableView() : nullptr;
}

void PrintTo(const List& list, std::ostream* out) {
    *out << list.name;
}

// Eleven lists crossed with three sizes gives 33 cases.
const List kLists[] = {
    {"AllCalls", seedRecords, allCalls},
    {"MissedCalls", seedRecords, missedCalls},
    {"CallDetails", seedRecords, callDetails},
    {"UnfoldedMatches", seedPhoneBook, unfoldedMatches},
    {"ContactPicker", seedHandsetContacts, contactPicker},
    {"MeTab", {}, meTab},
    {"PersonalData", {}, personalData},
    {"Recordings", seedRecordings, recordings},
    {"Settings", {}, settings},
    {"ForwardingNumbers", {}, forwardingNumbers},
    {"About", {}, about},
};

// These are the small, middle and large screens; 375×667 is the size whose scale factor is 1.
const Size kSizes[] = {{320, 568}, {375, 667}, {414, 736}};

struct ListsLastRow : ::testing::TestWithParam<std::tuple<List, Size>> {
    testsupport::ManualClock clock;
    // A fake engine is installed as the call engine in SetUp and removed again in TearDown.
    std::shared_ptr<FakeCallEngine> engine = std::make_shared<FakeCallEngine>();

    // Turns off animations, reports no network, and stores a logged-in account with its extension,
    // so the screens open as they do for a signed-in user.
    void SetUp() override {
        ui::setAnimationsEnabled(false);
        sip::setCallEngine(engine);
        platform::Reachability::forceStatus(false);
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("account", "13800000000");
        defaults.setBool("loginState", true);
        defaults.setBool("book", true);  // the dial tab would otherwise fill the phone book from the server
        defaults.setString("userName", "张三");
        defaults.setString("sort", "8001");
        UserData::sharedInstance().setModel({{"extension", "1000"}, {"enterprisename", "柯朗科技"}});
    }
    // Undoes SetUp, and forceStatus(nullopt) lifts the forced reachability.
    void TearDown() override {
        platform::Reachability::forceStatus(std::nullopt);
        sip::setCallEngine(nullptr);
        ui::setAnimationsEnabled(true);
    }
};

// Builds case names such as "AllCalls_320x568".
std::string caseName(const ::testing::TestParamInfo<std::tuple<List, Size>>& info) {
    const auto& [list, size] = info.param;
    return std::string(list.name) + "_" + std::to_string(size.width) + "x" + std::to_string(size.height);
}

}  // namespace

TEST_P(ListsLastRow, ComesWhollyIntoSightUnderNoBar) {
    const auto& [list, size] = GetParam();
    // The case's screen size is applied before any screen is built.
    testsupport::ScreenSize screen(size.width, size.height);
    // Seeding comes before Shown, so the tabs find their rows when they first load.
    if (list.seed) list.seed();
    Shown shown(clock, size);
    ui::TableView* table = list.open(shown);
    ASSERT_NE(table, nullptr) << "the list did not open";
    ASSERT_GT(table->rowCount(), 0);
    // Only seeded lists must overflow. Fixed lists may fit on screen, but they must still show
    // their last row.
    if (list.seed) EXPECT_GT(table->contentHeight(), table->frame().height) << "the rows do not fill the list";
    EXPECT_TRUE(testsupport::lastRowInSight(*table));
}

INSTANTIATE_TEST_SUITE_P(EveryList, ListsLastRow,
                         ::testing::Combine(::testing::ValuesIn(kLists), ::testing::ValuesIn(kSizes)), caseName);
