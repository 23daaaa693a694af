// The contacts tab, its department pages, the search and the colleague page on a window, against the reference
// account server with a directory of its own (or a canned server for broken replies), driven as a user would.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <atomic>
#include <fstream>

#include "calls/callscreens/CallOutViewController.h"
#include "contacts/AddressBookViewController.h"
#include "contacts/CompanyTableView.h"
#include "contacts/DepartMentViewController.h"
#include "contacts/PeopleViewController.h"
#include "contacts/PersonalView.h"
#include "contacts/SearchViewController.h"
#include "net/Endpoints.h"
#include "net/NetManager.h"
#include "net/UserData.h"
#include "platform/ContactStore.h"
#include "platform/Messaging.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "screens/BaseNavigationController.h"
#include "support/AccountServer.h"
#include "support/CannedServer.h"
#include "support/MainThreadWatch.h"
#include "support/ManualClock.h"
#include "support/RowsInSight.h"
#include "support/TestSupport.h"
#include "support/doubles/FakeCallEngine.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/MessageComposeViewController.h"
#include "ui/RefreshHeader.h"
#include "ui/ScrollView.h"
#include "ui/SearchBar.h"
#include "ui/SegmentedControl.h"
#include "ui/TabBarController.h"
#include "ui/TextField.h"
#include "ui/Toast.h"
#include "ui/Window.h"

using namespace std::chrono_literals;
using contacts::AddressBookViewController;
using contacts::DepartMentViewController;
using contacts::PeopleViewController;
using contacts::SearchViewController;
using testsupport::AccountServer;

namespace {

// This is both the login account and the mobile number of the account's own record in the seed.
// SetUp stores it as "account", and the canned-server test expects the directory request to carry
// user= with it.
constexpr const char* kUser = "13800000000";
// The same password is put into the account's own record and sent by logIn, so the reference
// server accepts the login.
constexpr const char* kPassword = "kelang123";

// The directory of the server: keys 1, 2, 3 under parents 0, 1, 12; a department that is its own parent; an empty
// one; a person of no department.
Json seed() {
    auto person = [](const char* key, const char* department, const char* name, const char* sex, const char* cornet,
                     const char* mobile) {
        return Json{{"key", key},       {"department", department}, {"name", name},     {"sex", sex},
                    {"cornet", cornet}, {"mobile", mobile},         {"mail", "m@x.cn"}, {"fax", "025-1"},
                    {"social", "wx"},   {"web", "weibo/x"},         {"leader", "0"}};
    };
    // The account's own record is the only one that carries a password, an extension and a SIP
    // password.
    Json self = person("u1", "1", "演示", "1", "8001", kUser);
    self["password"] = kPassword;
    self["extension"] = "1001";
    self["sipPassword"] = "sip-1001";
    // Department 1 has parent "0"; 2 and 5 sit under 1; 3 names parent "12", which has no record;
    // 4 is its own parent; 5 has nobody in it. The first test expects the company page to list 1,
    // 2, 4 and 5 and to leave 3 out.
    const Json departments = Json::array({
        Json{{"key", "1"}, {"parent", "0"}, {"name", "销售部"}},
        Json{{"key", "2"}, {"parent", "1"}, {"name", "华东"}},
        Json{{"key", "3"}, {"parent", "12"}, {"name", "华北"}},
        Json{{"key", "4"}, {"parent", "4"}, {"name", "自身部门"}},
        Json{{"key", "5"}, {"parent", "1"}, {"name", "空部门"}},
    });
    // 张三 has an empty short number. 李四's sex is empty and 王五's is "男"; both show the same icon. 张无
    // belongs to department "99", which does not exist, yet is counted among the five people and
    // found by the search.
    const Json people = Json::array({self, person("u2", "1", "张三", "0", "", "13800000002"),
                                     person("u3", "2", "李四", "", "8003", "13800000003"),
                                     person("u4", "2", "王五", "男", "8004", "13800000004"),
                                     person("u5", "99", "张无", "1", "8005", "13800000005")});
    // Everything sits under a single enterprise. AgainstServer writes this value as text into the
    // reference server's seed file.
    return Json{
        {"enterprises",
         Json::array({Json{{"id", "20001"}, {"name", "测试企业"}, {"departments", departments}, {"people", people}}})}};
}

// A messaging that notes what it was handed.
struct FakeMessaging : platform::Messaging {
    // Every message handed to send is kept in order, and done reports success before send returns.
    std::vector<platform::TextMessage> handed;
    bool canSendText() override { return true; }
    void send(const platform::TextMessage& message, std::function<void(bool)> done) override {
        handed.push_back(message);
        done(true);
    }
};

// Every test gets a 375 by 667 window. engine collects the numbers the call screens dial. handset
// is what the tab's handset side answers with, and handsetOpened lists the names of the handset
// contacts that were opened.
struct ContactsScreens : ::testing::Test {
    ui::Window window{ui::Size{375, 667}};
    screens::BaseNavigationController* nav = nullptr;
    AddressBookViewController* screen = nullptr;
    std::shared_ptr<FakeCallEngine> engine = std::make_shared<FakeCallEngine>();
    std::vector<contacts::HandsetEntry> handset;
    std::vector<std::string> handsetOpened;

    void SetUp() override {
        // Animations are off, so pushes and page scrolls finish within the short spins. The
        // segment test turns them back on and drives them with a manual clock.
        ui::setAnimationsEnabled(false);
        // Calls go to the fake engine, so tapping a call button leaves its number in
        // engine->dialled.
        sip::setCallEngine(engine);
        // The network is forced to count as reachable, so requests go out. One test forces it off
        // to check that nothing is sent.
        platform::Reachability::forceStatus(true);
        // Return-to-login is replaced by a callback that does nothing; TearDown clears it.
        NetManager::setReturnToLogin([] {});
        platform::UserDefaults::standard().setString("account", kUser);
        // The handset page reads nothing and shows no alert.
        platform::ContactStore::shared().setAuthorizationStatus(
            platform::ContactStore::AuthorizationStatus::Restricted);
        window.makeKeyAndVisible();
        // The window must be exposed before any screen is set on it; otherwise mouse clicks may
        // not reach its widgets.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override {
        // Pending replies and timers get a short spin before the screens are taken down. After
        // that, every global set in SetUp, and the settings a test changed, are put back.
        testsupport::spin(50ms);
        window.setRootViewController(nullptr);
        NetManager::setReturnToLogin({});
        platform::Reachability::forceStatus(std::nullopt);
        platform::Settings::reload();
        sip::setCallEngine(nullptr);
        ui::setAnimationsEnabled(true);
    }

    // The tab in a tab shell, its handset side answered by `handset`.
    void show() {
        screen = new AddressBookViewController;
        screen->view();  // the handset page answers the search's handset side when it loads; these tests answer it
        // Both closures capture the fixture and read handset only when called, so a test may fill
        // handset before or after show.
        screen->handsetContacts = [this] { return handset; };
        // Opening a handset contact records its name and pushes a blank controller; the search
        // test checks that its title is empty.
        screen->handsetDetails = [this](const contacts::HandsetEntry& contact) {
            handsetOpened.push_back(contact.name);
            return new ui::ViewController;
        };
        // The navigation controller and the tab bar controller are owned through the window's
        // root. top() and the pops go through nav.
        nav = new screens::BaseNavigationController(screen);
        auto* tabs = new ui::TabBarController;
        tabs->setViewControllers({nav});
        window.setRootViewController(tabs);
        // The spin lets the window lay the tab out and start its first directory request; the rows
        // arrive later, so tests wait for them with waitForRows.
        testsupport::spin(20ms);
    }
    std::vector<std::string> companyRows() {
        std::vector<std::string> out;
        // These are department names in the order the company page shows them.
        for (const auto* d : screen->companyTableView()->dataArr()) out.push_back(d->departName);
        return out;
    }
    bool waitForRows(size_t count) {
        // The directory arrives asynchronously, so this polls for up to 15 s. Only the count is
        // waited on; the names are checked afterwards.
        return testsupport::waitUntil([&] { return companyRows().size() == count; }, 15s);
    }
    template <typename Screen>
    Screen* top() {
        // qobject_cast yields nullptr when the top screen is of another type, and tests check that
        // before they use the result.
        return qobject_cast<Screen*>(nav->topViewController());
    }
    void tapRow(ui::TableView* table, ui::IndexPath path) {
        // cellAtIndexPath gives null for a row that is not laid out, and the assertion then names
        // the section and row.
        ui::TableViewCell* cell = table->cellAtIndexPath(path);
        ASSERT_NE(cell, nullptr) << path.section << "/" << path.row;
        // The click lands 30 points in from the cell's left edge, at half its height, which is
        // away from any buttons on the right.
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(30, static_cast<int>(cell->height() / 2)));
        testsupport::spin(20ms);
    }
    // A mouse drag across the window from `from` by `by`, in steps.
    void drag(QPoint from, QPoint by) {
        // Press, moves and release all go to the deepest widget under the starting point, with
        // window coordinates mapped into it. This is how a real drag that begins on a row behaves.
        QWidget* target = window.childAt(from);
        ASSERT_NE(target, nullptr);
        QTest::mousePress(target, Qt::LeftButton, {}, target->mapFrom(&window, from));
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(target, target->mapFrom(&window, from + by * step / 10));
        QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFrom(&window, from + by));
        testsupport::spin(20ms);
    }
    // Pulls the company page's rows down far enough and lets go.
    void pullToRefresh() {
        // Pulling ten points past the header's height and letting go starts a refresh. The segment
        // test shows that a short pull does not.
        screen->refreshHeader()->pull(ui::RefreshHeader::kHeight + 10);
        screen->refreshHeader()->release();
    }
    void search(const std::string& text) {
        screen->bar()->setText(text);
        // Return in the bar's own editor triggers the search, which pushes the results screen onto
        // nav.
        QTest::keyClick(screen->bar()->searchField()->editor(), Qt::Key_Return);
        testsupport::spin(20ms);
    }
};

// Every test here starts a reference account server seeded from its own file, points the app at it
// and logs in, so a token is in place before show asks for the directory.
struct AgainstServer : ContactsScreens {
    std::filesystem::path seedFile;
    std::unique_ptr<AccountServer> server;

    void SetUp() override {
        ContactsScreens::SetUp();
        // The file is named after the running test, so each test writes its own seed.
        seedFile = std::filesystem::temp_directory_path() /
                   (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-seed.json");
        std::ofstream(seedFile) << seed().dump();
        AccountServer::Options options;
        options.seed = seedFile;
        server = std::make_unique<AccountServer>(options);
        server->useForApp();
        // logIn asserts, so a failed login stops the test here.
        logIn();
    }
    void logIn() {
        std::atomic<bool> done{false};
        // Parameter names and values are paired by position: the user, the password, an app
        // version, a fixed IMSI, an empty IP and the signing constant as the token.
        NetManager::requestWithURLString(
            endpoints::url(endpoints::kLogin), {"user", "pwd", "appver", "imsi", "ip", "token"},
            {kUser, kPassword, "1.0.0", "0C1D1C8A-0000-4000-8000-0000000000C0", "",
             platform::Settings::value(platform::Setting::SigningConstant)},
            [&](std::optional<Json> reply) {
                // A reply sets the user model, and with it the token that is checked below.
                // Failures reach the empty callback and are caught only by that check.
                if (reply) UserData::sharedInstance().setModel(*reply);
                done = true;
            },
            [](std::optional<std::string>) {});
        // The wait polls done, which the reply callback sets, so the flag is atomic.
        ASSERT_TRUE(testsupport::waitUntil([&] { return done.load(); }, 15s));
        ASSERT_FALSE(UserData::sharedInstance().token().empty());
    }
};

std::vector<std::string> headers(DepartMentViewController* page) {
    std::vector<std::string> out;
    ui::TableView* table = page->tableView();
    for (int s = 0; s < table->numberOfSectionsShown(); ++s) {
        ui::View* header = table->headerViewForSection(s);
        // A section without a header, or a header without its "headerText" label, shows as "?", so
        // a missing header fails the comparison rather than crashing.
        auto* label = header ? header->findChild<ui::Label*>("headerText") : nullptr;
        out.push_back(label ? label->text() : "?");
    }
    return out;
}

// Each row of a page as "name" (departments) or "name:icon" (people).
std::vector<std::string> rows(DepartMentViewController* page) {
    std::vector<std::string> out;
    ui::TableView* table = page->tableView();
    // The icon shown is compared pixel by pixel with each of three named images. substr(10, 1) of
    // "icon_head_1@2x" is "1", because characters 0–9 are "icon_head_". An unknown image gives
    // "?". Each row therefore reads "section:name:digit".
    const auto icon = [](ui::TableViewCell* cell) {
        const QImage shown = cell->findChild<ui::ImageView*>("icon")->image().pixmap().toImage();
        for (const char* name : {"icon_head_0@2x", "icon_head_1@2x", "icon_head_2@2x"})
            if (ui::Image::named(name).pixmap().toImage() == shown) return std::string(name).substr(10, 1);
        return std::string("?");
    };
    for (int s = 0; s < table->numberOfSectionsShown(); ++s)
        for (int r = 0; table->cellAtIndexPath({s, r}); ++r) {
            ui::TableViewCell* cell = table->cellAtIndexPath({s, r});
            out.push_back(std::to_string(s) + ":" + cell->findChild<ui::Label*>("name")->text() + ":" + icon(cell));
        }
    return out;
}

}  // namespace

TEST_F(AgainstServer, TopLevelDepartmentsAndEachOfTheFourPageLayouts) {
    show();
    // On failure the rows seen so far are printed, which shows whether the directory came at all.
    ASSERT_TRUE(waitForRows(4)) << testing::PrintToString(companyRows());
    EXPECT_EQ(companyRows(), (std::vector<std::string>{"销售部", "华东", "自身部门", "空部门"}))
        << "parents of one character; 华北 (parent 12) is on no page of its own";
    // The list holds all five seeded people, including 张无, whose department does not exist.
    EXPECT_EQ(screen->userList().size(), 5u);

    tapRow(screen->companyTableView(), {0, 0});
    auto* sales = top<DepartMentViewController>();
    ASSERT_NE(sales, nullptr);
    EXPECT_EQ(sales->title(), "销售部");
    EXPECT_TRUE(sales->hidesBottomBarWhenPushed);
    // 销售部 has people as well as sub-departments, so it shows a section with 演示 and 张三 and then a
    // section with 华东 and 空部门.
    EXPECT_EQ(headers(sales), (std::vector<std::string>{"领导", "部门"}));
    EXPECT_EQ(rows(sales), (std::vector<std::string>{"0:演示:0", "0:张三:1", "1:华东:2", "1:空部门:2"}));

    // Row 0 of section 1 is 华东, whose page has people only and a single 成员 section.
    tapRow(sales->tableView(), {1, 0});
    auto* east = top<DepartMentViewController>();
    ASSERT_NE(east, nullptr);
    EXPECT_EQ(east->title(), "华东");
    EXPECT_EQ(headers(east), std::vector<std::string>{"成员"});
    EXPECT_EQ(rows(east), (std::vector<std::string>{"0:李四:1", "0:王五:1"})) << "empty and non-numeric sex read as 0";
    // Popping without animation returns to 销售部, so its second department row can be tapped next.
    nav->popViewController(false);

    tapRow(sales->tableView(), {1, 1});
    auto* empty = top<DepartMentViewController>();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(headers(empty), std::vector<std::string>{"部门"});
    EXPECT_TRUE(rows(empty).empty());
    nav->popToRootViewController(false);

    // Row 2 of the company page is 自身部门, the department that is its own parent.
    tapRow(screen->companyTableView(), {0, 2});
    auto* self = top<DepartMentViewController>();
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(headers(self), std::vector<std::string>{"部门"}) << "sub-departments only";
    EXPECT_EQ(rows(self), std::vector<std::string>{"0:自身部门:2"}) << "it lists itself";
    tapRow(self->tableView(), {0, 0});
    // Tapping the row pushes a new page rather than leaving the same one on top.
    EXPECT_NE(top<DepartMentViewController>(), self) << "and opens itself again";
    EXPECT_EQ(top<DepartMentViewController>()->title(), "自身部门");
}

TEST_F(AgainstServer, APageKeepsShowingItsDepartmentAfterARefresh) {
    show();
    ASSERT_TRUE(waitForRows(4));
    // Row 1 of the company page is 华东; its page stays open while the tab refreshes.
    tapRow(screen->companyTableView(), {0, 1});
    auto* east = top<DepartMentViewController>();
    ASSERT_NE(east, nullptr);
    const auto before = rows(east);
    // The raw pointer is kept only to see when a new directory replaces the one shown.
    const auto* shownDirectory = screen->directory().get();
    pullToRefresh();
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->directory().get() != shownDirectory; }, 15s));
    // The new directory is in place by the time the header has stopped.
    EXPECT_FALSE(screen->refreshHeader()->isRefreshing());
    east->tableView()->reloadData();
    EXPECT_EQ(rows(east), before);
    // The page's people are read after the directory they came from has been replaced.
    EXPECT_EQ(east->person(0).name, "李四") << "the page's people outlive the directory they came from";
}

TEST_F(AgainstServer, SearchListsCompanyPeopleThenHandsetContacts) {
    handset = {{"张伟", "13700000001"}, {"Bob", "13700000002"}};
    show();
    ASSERT_TRUE(waitForRows(4));
    // When nothing was pushed this returns "(no results screen)", so even the searches expected to
    // find nothing must open the results screen to pass.
    const auto results = [&] {
        std::vector<std::string> out;
        auto* page = top<SearchViewController>();
        if (!page) return std::vector<std::string>{"(no results screen)"};
        EXPECT_EQ(page->title(), "搜索到");
        for (int r = 0; r < page->tableView()->rowCount(); ++r)
            out.push_back(page->tableView()->cellForRowAt(r)->textLabel()->text());
        return out;
    };
    const struct {
        const char* text;
        std::vector<std::string> found;
    } cases[] = {
        {"张", {"张三", "张无", "张伟"}},  // 张无 has no department and is still found
        {"zhang", {}},
        {"Bob", {"Bob"}},
        {"bob", {}},
        {"", {}},
        {"李四.*", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        search(c.text);
        EXPECT_EQ(results(), c.found);
        EXPECT_EQ(screen->bar()->text(), c.text) << "the bar keeps its text";
        // Every case starts again from the tab.
        nav->popToRootViewController(false);
    }

    search("张");
    auto* page = top<SearchViewController>();
    ASSERT_NE(page, nullptr);
    // Row 0 of the results for 张 is 张三, a colleague, which opens the colleague page.
    tapRow(page->tableView(), {0, 0});
    auto* colleague = top<PeopleViewController>();
    ASSERT_NE(colleague, nullptr);
    EXPECT_EQ(colleague->title(), "个人详情");
    EXPECT_EQ(colleague->name, "张三");
    EXPECT_EQ(colleague->phoneNumber, "13800000002");
    EXPECT_TRUE(colleague->hidesBottomBarWhenPushed);
    nav->popViewController(false);
    // Row 2 is the handset contact 张伟, which goes to handsetDetails instead of the colleague page.
    tapRow(page->tableView(), {0, 2});
    EXPECT_EQ(handsetOpened, std::vector<std::string>{"张伟"});
    EXPECT_TRUE(nav->topViewController()->title().empty());
}

TEST_F(AgainstServer, ColleagueButtonsCallOrMessageTheirNumbers) {
    auto messaging = std::make_shared<FakeMessaging>();
    // Messaging is installed before the screens are built and taken out at the end, so later tests
    // do not see it.
    platform::Messaging::install(messaging);
    show();
    ASSERT_TRUE(waitForRows(4));
    tapRow(screen->companyTableView(), {0, 0});
    // Row 1 of the first section on 销售部 is 张三.
    tapRow(top<DepartMentViewController>()->tableView(), {0, 1});  // 张三, no short number
    auto* colleague = top<PeopleViewController>();
    ASSERT_NE(colleague, nullptr);
    ui::TableView* table = colleague->tableView();
    // "(none)" marks a row that is not laid out.
    const auto texts = [&](ui::IndexPath path) {
        ui::TableViewCell* cell = table->cellAtIndexPath(path);
        if (!cell) return std::string("(none)");
        return cell->findChild<ui::Label*>("title")->text() + "=" + cell->findChild<ui::Label*>("value")->text();
    };
    // Rows in section 0 hold the numbers and carry the call and message buttons; rows in section 1
    // hold the other details.
    EXPECT_EQ(texts({0, 0}), "短号=");
    EXPECT_EQ(texts({0, 1}), "手机号=13800000002");
    EXPECT_EQ(texts({1, 0}), "Mail=m@x.cn");
    EXPECT_EQ(texts({1, 1}), "传真=025-1");
    EXPECT_EQ(texts({1, 2}), "社交=wx");
    EXPECT_EQ(texts({1, 3}), "微博=weibo/x");

    table->cellAtIndexPath({0, 0})->findChild<ui::Button*>("callCornetButton")->sendTouchUpInside();
    // A call presents the call-out screen at once, while the dialling reaches the engine later, so
    // the test waits for it.
    EXPECT_NE(qobject_cast<calls::CallOutViewController*>(colleague->presentedViewController()), nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !engine->dialled.empty(); }));
    EXPECT_EQ(engine->dialled, std::vector<std::string>{""}) << "the empty short number is passed on unchanged";
    // Each presented screen is dismissed before the next button is tapped, so the following
    // presentedViewController check sees the new one.
    colleague->dismissViewController(false);
    testsupport::spin(20ms);

    table->cellAtIndexPath({0, 1})->findChild<ui::Button*>("telephoneButton")->sendTouchUpInside();
    ASSERT_TRUE(testsupport::waitUntil([&] { return engine->dialled.size() == 2; }));
    EXPECT_EQ(engine->dialled.back(), "13800000002");
    colleague->dismissViewController(false);
    testsupport::spin(20ms);

    table->cellAtIndexPath({0, 1})->findChild<ui::Button*>("messageButton")->sendTouchUpInside();
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return qobject_cast<ui::MessageComposeViewController*>(colleague->presentedViewController()); }));
    auto* composer = qobject_cast<ui::MessageComposeViewController*>(colleague->presentedViewController());
    // The composer is addressed to the mobile number of the row whose button was tapped.
    EXPECT_EQ(composer->recipients(), std::vector<std::string>{"13800000002"});
    composer->cancel();
    testsupport::spin(20ms);
    platform::Messaging::install(nullptr);
}

// Broken and failed replies from a stand-in server.
struct AgainstCannedServer : ContactsScreens {
    // The canned server answers each path with the body last set for it and keeps every request
    // body it received.
    testsupport::CannedServer peer;

    void SetUp() override {
        ContactsScreens::SetUp();
        // The app is pointed at the canned server, and a token is set directly in place of a
        // login.
        platform::Settings::set(platform::Setting::AccountServer, peer.url());
        UserData::sharedInstance().setModel(Json{{"token", "0123456789abcdef0123456789abcdef"}});
    }
    void refreshWith(const std::string& body) {
        // Counting requests before and after tells that the pull sent exactly one new request.
        const size_t before = peer.bodies(std::string(endpoints::kDirectory)).size();
        peer.reply(std::string(endpoints::kDirectory), body);
        pullToRefresh();
        EXPECT_TRUE(testsupport::waitUntil(
            [&] { return peer.bodies(std::string(endpoints::kDirectory)).size() == before + 1; }, 15s));
        // Any reply, broken or failed, has to stop the header.
        EXPECT_TRUE(testsupport::waitUntil([&] { return !screen->refreshHeader()->isRefreshing(); }, 15s))
            << "the header stops refreshing";
    }
};

TEST_F(AgainstCannedServer, FailedOrBrokenRepliesKeepTheOldDirectoryAndSayRefreshFailed) {
    // One department and one person. A person is an array of 14 strings whose first is the
    // department key and whose second is the name.
    peer.reply(
        std::string(endpoints::kDirectory),
        R"({"result":200,"department":{"1":["0","销售部"]},"userInfo":{"a":["1","张三","1","","","","","","","","","","",""]}})");
    show();
    ASSERT_TRUE(waitForRows(1));
    const auto sent = peer.bodies(std::string(endpoints::kDirectory));
    ASSERT_EQ(sent.size(), 1u);
    // The directory request carries the logged-in account.
    EXPECT_NE(sent[0].find(std::string("user=") + kUser), std::string::npos);

    const struct {
        const char* name;
        std::string body;
    } broken[] = {
        {"not JSON", "<html>oops</html>"},
        {"a JSON array", "[1,2]"},
        {"department is an array", R"({"result":200,"department":[],"userInfo":{}})"},
        {"userInfo is a number", R"({"result":200,"department":{},"userInfo":7})"},
    };
    // Each broken body is a separate refresh. It must show the 刷新失败 toast and leave the company
    // rows and the people of the last good reply in place.
    for (const auto& c : broken) {
        SCOPED_TRACE(c.name);
        refreshWith(c.body);
        EXPECT_TRUE(testsupport::waitUntil([] {
            const auto shown = ui::visibleMessages();
            return std::find(shown.begin(), shown.end(), "刷新失败") != shown.end();
        }));
        EXPECT_EQ(companyRows(), std::vector<std::string>{"销售部"}) << "the old directory stays";
        EXPECT_EQ(screen->userList().size(), 1u);
    }

    // A code the client handles itself reaches no continuation; the header still stops.
    refreshWith(R"({"result":121})");
    EXPECT_EQ(companyRows(), std::vector<std::string>{"销售部"});

    // Without a network nothing is sent, and the header stops at once.
    platform::Reachability::forceStatus(false);
    pullToRefresh();
    EXPECT_TRUE(testsupport::waitUntil([&] { return !screen->refreshHeader()->isRefreshing(); }));
    platform::Reachability::forceStatus(true);

    // A reply without the maps is an empty directory.
    refreshWith(R"({"result":200})");
    // Both the company rows and the people are emptied.
    EXPECT_TRUE(companyRows().empty());
    EXPECT_TRUE(screen->userList().empty());
}

// A directory reply of `people` people, "员工0" on, spread over `departments` top-level departments.
std::string generatedDirectory(int people, int departments) {
    // For example, generatedDirectory(2, 1) gives
    // {"result":200,"department":{"d0":["0","部门0"]},"userInfo":{"0":["d0","员工0","1","80","1380",…,"0","1390"],"1":[…]}}.
    // Every department is top-level, and person p is in department p % departments.
    std::string text = R"({"result":200,"department":{)";
    for (int d = 0; d < departments; ++d)
        text += (d ? "," : "") + ("\"d" + std::to_string(d) + "\":[\"0\",\"部门" + std::to_string(d) + "\"]");
    text += R"(},"userInfo":{)";
    for (int p = 0; p < people; ++p) {
        const std::string n = std::to_string(p);
        text += (p ? ",\"" : "\"") + n + "\":[\"d" + std::to_string(p % departments) + "\",\"员工" + n +
                "\",\"1\",\"8" + n + "\",\"138" + n + "\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"0\",\"139" + n + "\"]";
    }
    return text + "}}";
}

TEST_F(AgainstCannedServer, AHugeDirectoryStreamsInWithoutFreezingTheWindowAndOnlyItsCountsAreLogged) {
    constexpr int kPeople = 200000;
    // The reply is some megabytes of text: 200000 people spread over 50 departments.
    const std::string reply = generatedDirectory(kPeople, 50);
    peer.reply(std::string(endpoints::kDirectory), reply);
    // The log capture and the main-thread watch start before show, so they cover the download and
    // the reading of the reply.
    testsupport::LogCapture log;
    testsupport::MainThreadWatch watch;
    show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->userList().size() == size_t(kPeople); }, 60s));
    const double peakMb = watch.peakGrowthMb();
    EXPECT_EQ(companyRows().size(), 50u);
    // The last person read, index 199999, has number "139199999", which shows that the people are
    // read completely and in order.
    EXPECT_EQ(screen->userList()[kPeople - 1].number, "139" + std::to_string(kPeople - 1));

    // A small reply replaces it; the pages and the search have nothing left of the old one.
    refreshWith(
        R"({"result":200,"department":{"1":["0","销售部"]},"userInfo":{"a":["1","张三","1","","","","","","","","","","",""]}})");
    // After the refresh only the one person of the small reply is left.
    EXPECT_EQ(screen->userList().size(), 1u);
    // The goal is 100 ms (directory_benchmark measures it); here other tests share the cores, and the freeze this
    // guards against took seconds.
    EXPECT_LT(watch.longestTurnMs(), 200 * testsupport::kTurnSlowdown) << "the window froze";

    // The size is in mebibytes, bytes divided by 1048576. The memory limit is eight times that,
    // and it is left out under the address and thread sanitizers.
    const double replyMb = static_cast<double>(reply.size()) / (1 << 20);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The reply's text is served, received and read here, a few copies of it; held as a JSON value it took 25 times.
    EXPECT_LT(peakMb, 8 * replyMb) << "a reply of " << replyMb << " MB";
#endif
    bool counted = false;
    for (const std::string& line : log.lines()) {
        // No log line may contain the last person's name, so people are never written to the log.
        EXPECT_EQ(line.find("员工" + std::to_string(kPeople - 1)), std::string::npos)
            << "people in the log: " << line.substr(0, 200);
        // Some line must state the reply's byte count, 50 departments and 200000 people.
        counted = counted || line.find("通讯录回复: " + std::to_string(reply.size()) + " 字节, 50 个部门, " +
                                       std::to_string(kPeople) + " 人") != std::string::npos;
    }
    EXPECT_TRUE(counted) << "the reply's size and counts are logged";
}

// Names and titles of ten megabytes: each screen lays out what it can show of them, and no more.
TEST_F(AgainstCannedServer, TenMegabyteNamesCostTheMainThreadNoMoreThanAShortOne) {
    // The name is one three-byte character followed by 10485760 'W's. It is used for both
    // departments and for the one person, which makes a reply of about 30 MB.
    const std::string longName = "长" + std::string(10 << 20, 'W');
    Json reply = Json::parse(
        R"({"result":200,"department":{"10":["0","x"],"20":["10","y"]},"userInfo":{"a":["10","z","1","","","","","","","","","","",""]}})");
    // Department 20's parent "10" is two characters long, so only department 10 appears on the
    // company page, as the wait below expects.
    reply["department"]["10"][1] = longName;
    reply["department"]["20"][1] = longName;
    reply["userInfo"]["a"][1] = longName;
    peer.reply(std::string(endpoints::kDirectory), reply.dump());
    show();
    // Counted, not copied: copying the names is no part of what the screens do.
    // The 30 MB reply is read off the main thread, which under the checker on busy cores takes a while.
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->companyTableView()->dataArr().size() == 1; }, 60s));
    // The watch starts after the directory has loaded, so it measures only the laying out of the
    // company page.
    testsupport::MainThreadWatch watch;
    testsupport::spin(50ms);
    EXPECT_LT(watch.longestTurnMs(), 100 * testsupport::kTurnSlowdown) << "the company page";

    // Each watch.restart() measures one more screen: first the department page, then the search
    // results together with leaving the department page.
    watch.restart();
    tapRow(screen->companyTableView(), {0, 0});
    auto* page = top<DepartMentViewController>();
    ASSERT_NE(page, nullptr);
    testsupport::spin(50ms);
    EXPECT_LT(watch.longestTurnMs(), 100 * testsupport::kTurnSlowdown) << "a department page and its title";

    watch.restart();
    nav->popViewController(false);
    search("长");
    ASSERT_NE(top<SearchViewController>(), nullptr);
    testsupport::spin(50ms);
    EXPECT_LT(watch.longestTurnMs(), 250 * testsupport::kTurnSlowdown)
        << "the search results (the department page's leaving included)";
    // The one person is found through the long name's first character.
    EXPECT_EQ(top<SearchViewController>()->searchList.size(), 1u);
}

TEST_F(AgainstCannedServer, SegmentScrollsInHalfASecondSwipesTurnPagesAndPullsRefresh) {
    // There are two departments and no people; a row to drag on is enough.
    peer.reply(std::string(endpoints::kDirectory),
               R"({"result":200,"department":{"1":["0","销售部"],"2":["0","技术部"]},"userInfo":{}})");
    // With animations on and the manual clock, the page scrolls advance only by settle and
    // advance.
    testsupport::ManualClock clock;
    ui::setAnimationsEnabled(true);
    show();
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            // Settling the clock during the wait lets the first layout's animations finish before
            // the rows are counted.
            clock.settle();
            return companyRows().size() == 2;
        },
        15s));
    ui::ScrollView* pages = screen->scrollView();
    // The tab's horizontal scroll view holding the company and handset pages carries tag 999.
    EXPECT_EQ(pages->tag(), 999);
    const double width = pages->frame().width;

    screen->seg()->tapSegment(1);
    // 250 ms into a tap on the second segment the pages are partway; by 550 ms they rest one page
    // width across.
    clock.advance(250ms);
    EXPECT_GT(pages->contentOffset().x, 0);
    EXPECT_LT(pages->contentOffset().x, width) << "still on its way";
    clock.advance(300ms);
    EXPECT_EQ(pages->contentOffset().x, width);

    // A swipe to the right, back to the company page, selects "企业".
    drag(QPoint(100, 400), QPoint(250, 10));
    clock.advance(400ms);
    EXPECT_EQ(pages->contentOffset().x, 0);
    EXPECT_EQ(screen->seg()->selectedSegmentIndex(), 0);

    // A swipe to the left that begins on a row turns the page and opens nothing.
    ui::TableViewCell* row = screen->companyTableView()->cellAtIndexPath({0, 0});
    ASSERT_NE(row, nullptr);
    const QPoint onRow = row->mapTo(&window, QPoint(100, 10));
    // A leftward drag that starts on a row is taken as a swipe: the page turns and no department
    // is pushed.
    drag(onRow, QPoint(-200, 5));
    clock.advance(400ms);
    EXPECT_EQ(pages->contentOffset().x, width);
    EXPECT_EQ(screen->seg()->selectedSegmentIndex(), 1);
    EXPECT_EQ(nav->topViewController(), screen);

    screen->seg()->tapSegment(0);
    clock.advance(600ms);
    // Pulling the rows down far enough refreshes; a short pull does not.
    const size_t before = peer.bodies(std::string(endpoints::kDirectory)).size();
    // A 60-point pull is too short to start a refresh.
    drag(onRow, QPoint(0, 60));
    clock.advance(400ms);
    EXPECT_FALSE(screen->refreshHeader()->isRefreshing());
    EXPECT_EQ(nav->topViewController(), screen);
    // A 200-point pull starts one. The clock is advanced in 10 ms steps during the wait so the
    // header's animations can end.
    drag(onRow, QPoint(0, 200));
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            clock.advance(10ms);
            return !screen->refreshHeader()->isRefreshing();
        },
        15s));
    EXPECT_EQ(peer.bodies(std::string(endpoints::kDirectory)).size(), before + 1);
    EXPECT_EQ(nav->topViewController(), screen);
}

namespace {

// A screen size for one case: the setting, and the scale factors computed from it.
struct ScreenSize {
    // The width and height settings are changed, and the cached scale factors are removed so they
    // are computed again from the new size.
    ScreenSize(int w, int h) {
        platform::Settings::set(platform::Setting::ScreenWidth, std::to_string(w));
        platform::Settings::set(platform::Setting::ScreenHeight, std::to_string(h));
        forgetFactors();
    }
    ~ScreenSize() {
        // Reloading restores the settings, and removing the factors again keeps later tests from
        // using those of this size.
        platform::Settings::reload();
        forgetFactors();
    }
    static void forgetFactors() {
        platform::UserDefaults::standard().removeObjectForKey("autoSizeScaleX");
        platform::UserDefaults::standard().removeObjectForKey("autoSizeScaleY");
    }
};

}  // namespace

// Twenty top-level departments and forty handset contacts: the last row of each page, the colleague page's last
// row, and the search results' last row come wholly into sight on the small, middle and large screens.
TEST_F(ContactsScreens, EveryListsLastRowComesIntoSightOnEachScreenSize) {
    Json departments = Json::object();
    // Twenty departments with keys 101 to 120, all with parent "0", so the company page lists all
    // of them.
    for (int i = 1; i <= 20; ++i) departments[std::to_string(100 + i)] = {"0", "部门" + std::to_string(i)};
    Json people = Json::object();
    // Thirty people, all in department 101, named 同事1 to 同事30, so the search and department 101
    // have long lists.
    for (int i = 1; i <= 30; ++i)
        people["p" + std::to_string(i)] = {
            "101", "同事" + std::to_string(i), "1", "8001", "138", "", "m", "f", "s", "w", "", "", "0", ""};
    // The directory is read straight from JSON text and handed to each tab through
    // replaceDirectory, without a server.
    const auto directory = contacts::Directory::read(Json{{"department", departments}, {"userInfo", people}}.dump());
    ASSERT_TRUE(directory);
    contacts::PersonalContacts handsetContacts;
    handsetContacts.sortSetArray = {"A", "B"};
    handsetContacts.array.resize(2);
    // Forty handset contacts, twenty under "A" and twenty under "B", kept in the flat lists and in
    // the grouped array in the same order.
    for (int i = 0; i < 40; ++i) {
        const contacts::PersonalModel contact{"联系人" + std::to_string(i), "1390000" + std::to_string(1000 + i)};
        handsetContacts.name.push_back(contact);
        handsetContacts.nameArray.push_back(i < 20 ? "A" : "B");
        handsetContacts.array[i < 20 ? 0 : 1].push_back(contact);
    }

    // Sizes 320×568, 375×667 and 414×736; each gets its own window, screens and ScreenSize, and
    // all are dropped at the end of the pass.
    for (const auto& [w, h] : {std::pair{320, 568}, std::pair{375, 667}, std::pair{414, 736}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        ScreenSize size(w, h);
        ui::Window shown{ui::Size{static_cast<double>(w), static_cast<double>(h)}};
        shown.makeKeyAndVisible();
        auto* tab = new AddressBookViewController;
        auto* tabNav = new screens::BaseNavigationController(tab);
        auto* tabs = new ui::TabBarController;
        tabs->setViewControllers({tabNav});
        shown.setRootViewController(tabs);
        testsupport::spin(20ms);
        // The directory is set only after the tab has been shown and has spun once.
        tab->replaceDirectory(*directory);
        auto* handsetPage = tab->personalView()->findChild<contacts::PersonalView*>();
        ASSERT_NE(handsetPage, nullptr);
        handsetPage->setContacts(handsetContacts);

        EXPECT_TRUE(testsupport::lastRowInSight(*tab->companyTableView())) << "the company page";
        tab->seg()->tapSegment(1);
        testsupport::spin(20ms);
        EXPECT_TRUE(testsupport::lastRowInSight(*handsetPage)) << "the handset page";
        tab->seg()->tapSegment(0);

        tab->bar()->setText("同事");
        // The search is started through the bar's delegate method rather than the Return key.
        tab->searchBarSearchButtonClicked();
        auto* results = qobject_cast<SearchViewController*>(tabNav->topViewController());
        ASSERT_NE(results, nullptr);
        EXPECT_TRUE(testsupport::lastRowInSight(*results->tableView())) << "the search results";
        tabNav->popToRootViewController(false);

        // The first person of the directory has fourteen fields, which fill the colleague page's
        // rows.
        auto* person = PeopleViewController::forPerson(directory.value()->people[0]);
        person->hidesBottomBarWhenPushed = true;  // as every opener of it does
        tabNav->pushViewController(person, false);
        testsupport::spin(20ms);
        auto* colleague = qobject_cast<PeopleViewController*>(tabNav->topViewController());
        ASSERT_NE(colleague, nullptr);
        EXPECT_TRUE(testsupport::lastRowInSight(*colleague->tableView())) << "the colleague page";

        auto* sales = new DepartMentViewController;
        sales->setTitle("部门1");
        sales->hidesBottomBarWhenPushed = true;
        // The page is given the lists of the first department in the directory, under a fixed
        // title.
        const contacts::DepartMent& first = *directory.value()->departments.front();
        sales->setLists(*directory, first.departArray, first.userArray);
        tabNav->pushViewController(sales, false);
        testsupport::spin(20ms);
        EXPECT_TRUE(testsupport::lastRowInSight(*sales->tableView())) << "a department page";
        // Clearing the root takes the screens down before the window and the size settings go at
        // the end of the pass.
        shown.setRootViewController(nullptr);
    }
}
