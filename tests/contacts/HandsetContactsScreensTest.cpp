// The handset contacts page and a contact's card on a window, driven as a user would: the access question's
// outcomes, the sections and their index, the card's buttons, and contacts files that are damaged or odd.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "calls/callscreens/CallOutViewController.h"
#include "contacts/AddressBookAccess.h"
#include "contacts/AddressBookViewController.h"
#include "contacts/CompanyTableView.h"
#include "contacts/DetailsViewController.h"
#include "contacts/PersonalView.h"
#include "contacts/SearchViewController.h"
#include "net/Endpoints.h"
#include "net/NetManager.h"
#include "net/UserData.h"
#include "platform/ContactStore.h"
#include "platform/Folders.h"
#include "platform/Messaging.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "platform/VCard.h"
#include "screens/BaseMainViewController.h"
#include "screens/BaseNavigationController.h"
#include "support/CannedServer.h"
#include "support/ScreenFixture.h"
#include "support/TestSupport.h"
#include "support/doubles/FakeCallEngine.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/MessageComposeViewController.h"
#include "ui/SearchBar.h"
#include "ui/TabBarController.h"
#include "ui/TableSectionIndex.h"
#include "ui/TextField.h"
#include "ui/Window.h"

using namespace std::chrono_literals;
using Status = platform::ContactStore::AuthorizationStatus;

namespace {

// The sample vCard file that `SetUp` copies over the store's file before each test, so every test
// starts from the same contacts.
const char* const kSample = KELANG_SOURCE_DIR "/resources/samples/handset-contacts.vcf";

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> alertMessages() {
    std::vector<std::string> out;
    // Each visible alert is given as "title/message". The expected alerts have empty titles, so
    // they start with "/".
    for (ui::AlertView* a : ui::AlertView::visibleAlerts()) out.push_back(a->title() + "/" + a->message());
    return out;
}

// `canSendText` reports `available`, and `send` finishes at once with success, so the card's
// message path runs without a real device.
struct FakeMessaging : platform::Messaging {
    bool available = true;
    bool canSendText() override { return available; }
    void send(const platform::TextMessage&, std::function<void(bool)> done) override { done(true); }
};

class HandsetContacts : public testsupport::ScreenFixture {
protected:
    screens::BaseNavigationController* nav = nullptr;
    screens::BaseMainViewController* host = nullptr;
    contacts::PersonalView* page = nullptr;
    std::shared_ptr<FakeCallEngine> engine = std::make_shared<FakeCallEngine>();
    std::shared_ptr<FakeMessaging> messaging = std::make_shared<FakeMessaging>();
    // The store is one shared instance, so `SetUp` rewrites both its file and its access status
    // for each test.
    platform::ContactStore& store = platform::ContactStore::shared();
    // Counts `onContactsChanged` calls. Tests reset it before each `show()` and wait for it to
    // rise above zero.
    int readings = 0;

    // The engine, messaging, the `contact` switch, the contacts file and the status are all set
    // before `ScreenFixture::SetUp`, so nothing the fixture builds sees stale state.
    void SetUp() override {
        ui::setAnimationsEnabled(false);
        sip::setCallEngine(engine);
        platform::Messaging::install(messaging);
        platform::UserDefaults::standard().setBool("contact", false);
        std::filesystem::create_directories(store.file().parent_path());
        std::filesystem::copy_file(kSample, store.file(), std::filesystem::copy_options::overwrite_existing);
        store.setAuthorizationStatus(Status::Authorized);
        ScreenFixture::SetUp();
    }
    void TearDown() override {
        // Answers any alert left open so that none carries over into the next test, then undoes
        // the global installs in reverse.
        for (ui::AlertView* alert : ui::AlertView::visibleAlerts()) alert->pressButton(0);
        platform::ContactStore::setAccessPrompt(nullptr);
        platform::Settings::reload();
        platform::Messaging::install(nullptr);
        sip::setCallEngine(nullptr);
        ui::setAnimationsEnabled(true);
    }

    // The page on a screen of its own, its reading started.
    void show() {
        // The page is a child of the host's view and is not a controller of its own; `nav` is kept
        // so `tapRow` can watch the push.
        host = new screens::BaseMainViewController;
        nav = showStack<screens::BaseNavigationController>(host);
        page = new contacts::PersonalView(host->view());
        // Shorter than the sample's sections, so that the index has somewhere to go.
        page->setFrame(ui::Rect{0, 108, 375, 250});
        page->show();
        // The handler is attached before `accessAddressBook()` starts the reading, so the first
        // reading is counted.
        page->onContactsChanged = [this] { ++readings; };
        page->accessAddressBook();
    }
    // Waits for the reading to be shown, or for an alert or a while when none comes.
    bool waitForReading() {
        // Returns false if no reading arrives before `waitUntil` gives up, which lets callers use
        // ASSERT_TRUE.
        return testsupport::waitUntil([&] { return readings > 0; });
    }
    std::vector<std::string> rowNames(int section) const {
        std::vector<std::string> out;
        for (int row = 0; row < page->numberOfRowsInSection(section); ++row)
            out.push_back(page->array()[section][row].name);
        return out;
    }
    // Scrolls first because the page is only 250 high, and a row out of view may have no cell. It
    // clicks at x 40 in the row's middle, waits until the stack holds two controllers, and returns
    // null if the pushed one is not a card.
    contacts::DetailsViewController* tapRow(int section, int row) {
        page->scrollToSection(section);
        settle();
        ui::TableViewCell* cell = page->cellAtIndexPath({section, row});
        EXPECT_NE(cell, nullptr);
        if (!cell) return nullptr;
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(40, cell->height() / 2));
        advanceUntil([&] { return nav->viewControllers().size() == 2; });
        return qobject_cast<contacts::DetailsViewController*>(nav->topViewController());
    }
};

TEST_F(HandsetContacts, SectionsHeadersAndIndexFollowTheInitials) {
    show();
    ASSERT_TRUE(waitForReading());
    // The sample's contacts fall under six initials, and the index shows the same six titles as
    // the sections.
    const std::vector<std::string> titles{"+", "1", "A", "L", "W", "Z"};
    EXPECT_EQ(page->sortSetArray(), titles);
    EXPECT_EQ(page->sectionIndexTitlesForTableView(), titles);
    EXPECT_EQ(page->numberOfSectionsShown(), 6);
    EXPECT_EQ(rowNames(5), (std::vector<std::string>{"张三", "赵四"}));
    EXPECT_EQ(rowNames(4), (std::vector<std::string>{"未知", "王五"}));
    EXPECT_EQ(page->titleForHeaderInSection(1), "1");
    EXPECT_EQ(page->sectionForSectionIndexTitle("Z", 5), 5);

    // The header: a light band with the title in bold gray, 20 high; rows 50 high with the name in dark gray.
    ui::View* header = page->headerViewForSection(0);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->backgroundColor(), palette::handsetSectionHeader);
    EXPECT_DOUBLE_EQ(page->rectForHeaderInSection(0).height, 20);
    auto* title = header->findChild<ui::Label*>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "+");
    EXPECT_TRUE(title->font().bold);
    EXPECT_EQ(title->textColor(), palette::gray);
    EXPECT_DOUBLE_EQ(title->frame().x, 15);
    EXPECT_DOUBLE_EQ(page->rectForIndexPath({0, 0}).height, 50);
    ui::TableViewCell* cell = page->cellAtIndexPath({0, 0});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->textLabel()->text(), "+86");
    EXPECT_EQ(cell->textLabel()->textColor(), palette::darkGray);

    // A click on an index title brings its section's header to the top.
    auto* index = qobject_cast<ui::TableSectionIndex*>(page->sectionIndexView());
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->color(), palette::theme);
    // Taps at x 7 in the index, at the vertical middle of the sixth title (Z), after mapping that
    // point to window coordinates.
    testsupport::tapAt(&window, index->mapTo(&window, QPoint(7, static_cast<int>(index->rectForTitle(5).midY()))));
    EXPECT_GT(page->contentOffset(), 0);
    // The offset is the Z header's y, unless that would scroll past the end. In that case it stops
    // at content height minus the 250-point frame height, so the last header cannot reach the top
    // when less than 250 points of content follow it.
    EXPECT_DOUBLE_EQ(page->contentOffset(),
                     std::min(page->rectForHeaderInSection(5).y, page->contentHeight() - page->frame().height));
    // After the jump, the second Z row has a cell, which shows it is in view.
    EXPECT_NE(page->cellAtIndexPath({5, 1}), nullptr);
}

TEST_F(HandsetContacts, ARowOpensTheCardTitledWithTheNameAndItsNumberCleaned) {
    struct Case {
        std::string version;
        int section, row;
        std::string name, number;
    };
    // The number is cleaned to digits only on system version 10.0 ("13800138000"). On 8.4 it is
    // shown as stored. A contact without a phone shows the text 无电话号码 instead.
    for (const Case& c : {Case{"10.0", 5, 0, "张三", "13800138000"}, Case{"8.4", 5, 0, "张三", "+86 138 0013 8000"},
                          Case{"10.0", 4, 1, "王五", "无电话号码"}}) {
        SCOPED_TRACE(c.version + " " + c.name);
        platform::Settings::set(platform::Setting::SystemVersion, c.version);
        // Each pass builds a new page with `show()`, so the count is reset for that page's first
        // reading.
        readings = 0;
        show();
        ASSERT_TRUE(waitForReading());
        auto* card = tapRow(c.section, c.row);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->title(), c.name);
        EXPECT_EQ(card->name(), c.name);
        EXPECT_EQ(card->phoneNumber(), c.number);
        EXPECT_TRUE(card->hidesBottomBarWhenPushed);
        EXPECT_EQ(card->view()->findChild<ui::Label*>("number")->text(), c.number);
    }
}

TEST_F(HandsetContacts, TheCardsButtonsUseTheNumberUnchecked) {
    // The card is built directly with a number text that contains no digits. This shows that both
    // buttons pass the number on exactly as given.
    auto* card = new contacts::DetailsViewController;
    card->setName("王五");
    card->setPhoneNumber("无电话号码");
    showStack<screens::BaseNavigationController>(card);

    // Layout: the white card under the bar with its shadow, the texts on the view, the buttons on the card.
    EXPECT_EQ(card->view()->backgroundColor(), palette::contactCardBackground);
    auto* white = card->view()->findChild<ui::View*>("card");
    ASSERT_NE(white, nullptr);
    // The white card starts at y 64, below the bar, and is 90 high.
    EXPECT_EQ(white->frame(), (ui::Rect{0, 64, 375, 90}));
    EXPECT_EQ(card->view()->findChild<ui::Label*>("caption")->text(), "手 机");
    EXPECT_EQ(card->view()->findChild<ui::Label*>("caption")->frame(), (ui::Rect{15, 70, 150, 44}));
    EXPECT_EQ(card->view()->findChild<ui::Label*>("number")->frame(), (ui::Rect{15, 99, 150, 44}));
    auto* call = white->findChild<ui::Button*>("callButton");
    auto* message = white->findChild<ui::Button*>("messageButton");
    ASSERT_TRUE(call && message);
    // The buttons are 35 square, and y 27.5 centres them vertically in the 90-high card: (90 − 35)
    // / 2 = 27.5.
    EXPECT_EQ(call->frame(), (ui::Rect{280, 27.5, 35, 35}));
    EXPECT_EQ(message->frame(), (ui::Rect{325, 27.5, 35, 35}));

    QTest::mouseClick(call, Qt::LeftButton, {}, call->rect().center());
    ASSERT_TRUE(advanceUntil([&] { return !engine->dialled.empty(); }));
    EXPECT_EQ(engine->dialled, (std::vector<std::string>{"无电话号码"}));
    auto* callScreen = qobject_cast<calls::CallOutViewController*>(card->presentedViewController());
    ASSERT_NE(callScreen, nullptr);
    // Dismissed without animation and then settled, so the card is free to present the composer
    // next.
    card->dismissViewController(false);
    settle();

    QTest::mouseClick(message, Qt::LeftButton, {}, message->rect().center());
    ASSERT_TRUE(
        advanceUntil([&] { return qobject_cast<ui::MessageComposeViewController*>(card->presentedViewController()); }));
    EXPECT_EQ(qobject_cast<ui::MessageComposeViewController*>(card->presentedViewController())->recipients(),
              (std::vector<std::string>{"无电话号码"}));
    card->dismissViewController(false);
    settle();

    // With texting unavailable, `message()` shows an alert instead of presenting a composer.
    messaging->available = false;
    card->message();
    ASSERT_TRUE(advanceUntil([] { return !ui::AlertView::visibleAlerts().empty(); }));
    EXPECT_EQ(alertMessages(), (std::vector<std::string>{"提示信息/设备没有短信功能"}));
}

// What each access decision shows on the page, with the `contact` switch that turns reading off whatever the
// decision.
TEST_F(HandsetContacts, AccessDecisionsAndTheContactSwitch) {
    // Each case sets the system version, the access status, the prompt's answer and the `contact`
    // switch, then checks which alerts appear and whether any contacts were read.
    struct Case {
        std::string version;
        Status status;
        int promptAnswer;  // -1: no prompt installed
        bool contactSwitch;
        std::vector<std::string> alerts;
        bool filled;
    };
    const std::string refused = std::string("/") + contacts::kAccessRefused;
    // A Restricted status is silent on 10.0 but offers settings on 8.0. Denied offers settings. A
    // refused prompt shows `kAccessRefused`. When the `contact` switch is on, nothing is read even
    // when access is authorized or granted.
    const Case cases[] = {
        {"10.0", Status::Restricted, -1, false, {}, false},
        {"8.0", Status::Restricted, -1, false, {"/去设置"}, false},
        {"10.0", Status::Denied, -1, false, {"/去设置"}, false},
        {"10.0", Status::NotDetermined, 0, false, {refused}, false},
        {"8.0", Status::NotDetermined, 1, false, {}, true},
        {"10.0", Status::Authorized, -1, true, {}, false},
        {"10.0", Status::NotDetermined, 1, true, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version + " " + std::to_string(static_cast<int>(c.status)) + " contact " +
                     std::to_string(c.contactSwitch));
        platform::Settings::set(platform::Setting::SystemVersion, c.version);
        platform::UserDefaults::standard().setBool("contact", c.contactSwitch);
        store.setAuthorizationStatus(c.status);
        // The store never writes "not determined": an access file it cannot understand reads as undecided.
        if (c.status == Status::NotDetermined) std::ofstream(platform::folders::config() / "contacts-access") << "?";
        platform::ContactStore::setAccessPrompt(
            c.promptAnswer < 0 ? platform::ContactStore::AccessPrompt{}
                               : [answer = c.promptAnswer == 1](std::function<void(bool)> done) { done(answer); });
        testsupport::LogCapture log;
        readings = 0;
        show();
        // The reading and the access question run on a worker thread: all they lead to is shown once it has ended.
        ASSERT_TRUE(settleWork());
        const bool filled = readings > 0;
        EXPECT_EQ(filled, c.filled);
        EXPECT_EQ(alertMessages(), c.alerts);
        // `name()` holds the contacts that were read, so it is empty exactly when the page was not
        // filled.
        EXPECT_EQ(page->name().empty(), !c.filled);
        // "readSQLite" is logged exactly in the cases with the switch on, whatever the access
        // decision.
        EXPECT_EQ(log.contains("readSQLite"), c.contactSwitch);
        // Alerts are closed between cases so that the next case's `alertMessages()` sees only its
        // own alerts.
        for (ui::AlertView* alert : ui::AlertView::visibleAlerts()) alert->pressButton(0);
        settle();
    }
}

// Damaged and odd contacts files: the readable cards are listed, the rest reported, and the file is left as it was.
TEST_F(HandsetContacts, DamagedAndOddFilesListWhatCanBeRead) {
    // Wraps the given lines in a vCard 3.0 header and footer with CRLF line ends.
    auto card = [](const std::string& lines) { return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + lines + "END:VCARD\r\n"; };
    const std::string longName(10000, 'x');
    // A single 3 MiB property checks that one large field neither stops the reading nor drops the
    // card that holds it.
    const std::string photo = "PHOTO;ENCODING=b;TYPE=JPEG:" + std::string(3 * 1024 * 1024, 'A') + "\r\n";
    struct Case {
        std::string what, bytes;
        std::vector<std::string> names;
        bool reported;
    };
    // A name is the family and given parts joined with no space, as in "Lee;Bob" giving LeeBob. A
    // card with no N line is listed as 未知. A card with no END line is dropped and reported, and so
    // is a stray line between cards, while the cards around it are still listed.
    const Case cases[] = {
        {"empty", "", {}, false},
        {"cut off",
         card("N:张;三;;;\r\nTEL:1\r\n") + "BEGIN:VCARD\r\nVERSION:3.0\r\nN:李;四;;;\r\nTEL:2",
         {"张三"},
         true},
        {"not UTF-8",
         card("N:张;三;;;\r\n") + "\xd5\xc5\xc8\xfd\r\n" + card("N:Lee;Bob;;;\r\n"),
         {"张三", "LeeBob"},
         true},
        {"odd cards",
         card("TEL:110\r\n") + card("N:;...;;;\r\n") + card("N:;\xcc\x81\xcc\x88;;;\r\n") +
             card("N:;" + longName + ";;;\r\n") + card("N:王;五;;;\r\n" + photo) +
             card("N:;<b>bold</b>' or 1=1 drop table t_book --;;;\r\n"),
         {"未知", "...", "\xcc\x81\xcc\x88", longName, "王五", "<b>bold</b>' or 1=1 drop table t_book --"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Overwrites the store's file with the case's exact bytes; `trunc` makes the empty case a
        // zero-length file.
        std::ofstream(store.file(), std::ios::binary | std::ios::trunc) << c.bytes;
        testsupport::LogCapture log;
        readings = 0;
        show();
        ASSERT_TRUE(waitForReading());
        std::vector<std::string> names;
        for (const auto& model : page->name()) names.push_back(model.name);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(log.contains("无法读取"), c.reported);
        EXPECT_EQ(readFile(store.file()), c.bytes) << "reading writes nothing back";
    }
    // Markup in a name is shown as the text it is (it goes under B: "<" is cleaned away).
    const auto& titles = page->sortSetArray();
    const auto b = std::find(titles.begin(), titles.end(), "B");
    ASSERT_NE(b, titles.end());
    page->scrollToSection(static_cast<int>(b - titles.begin()));
    settle();
    ui::TableViewCell* cell = page->cellAtIndexPath({static_cast<int>(b - titles.begin()), 0});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->textLabel()->text(), "<b>bold</b>' or 1=1 drop table t_book --");
    // The indices follow the order of the cards in the file: index 1 is the "..." card and index 2
    // is the combining-marks card.
    EXPECT_EQ(page->nameArray()[2], "") << "combining marks only: in no section";
    EXPECT_EQ(page->nameArray()[1], ".") << "punctuation only: under its first character";
}

// The page in the contacts tab, beside a company directory from a stand-in server.
class HandsetInTheTab : public HandsetContacts {
protected:
    // The `CannedServer` answers the directory request with the reply set in `SetUp`, and its URL
    // becomes the account server.
    testsupport::CannedServer peer;
    contacts::AddressBookViewController* tab = nullptr;

    // Forces the network to be reachable, replaces the return-to-login action with one that does
    // nothing, and sets a token before the directory is fetched. The reply holds one department
    // and one person, 张伟, in department "1", with his fourteen texts.
    void SetUp() override {
        HandsetContacts::SetUp();
        platform::Reachability::forceStatus(true);
        NetManager::setReturnToLogin([] {});
        platform::Settings::set(platform::Setting::AccountServer, peer.url());
        UserData::sharedInstance().setModel(Json{{"token", "0123456789abcdef0123456789abcdef"}});
        peer.reply(std::string(endpoints::kDirectory),
                   R"({"result":200,"department":{"1":["0","销售部"]},)"
                   R"("userInfo":{"a":["1","张伟","1","","13900000001","","","","","","","","",""]}})");
    }
    // The base `TearDown` runs first, and the window's root is cleared before the network
    // overrides are restored.
    void TearDown() override {
        HandsetContacts::TearDown();
        window.setRootViewController(nullptr);
        NetManager::setReturnToLogin({});
        platform::Reachability::forceStatus(std::nullopt);
    }
    // Puts the contacts tab in a navigation controller inside a tab bar, finds the handset page
    // inside it, and waits up to 15 seconds for the company people to arrive.
    void showTab() {
        tab = new contacts::AddressBookViewController;
        nav = new screens::BaseNavigationController(tab);
        auto* tabs = new ui::TabBarController;
        tabs->setViewControllers({nav});
        showRoot(tabs);
        page = tab->personalView()->findChild<contacts::PersonalView*>();
        ASSERT_NE(page, nullptr);
        page->onContactsChanged = [this] { ++readings; };
        ASSERT_TRUE(testsupport::waitUntil([&] { return !tab->userList().empty(); }, 15s));
    }
    // Types the text and presses Return, then reads the rows of the pushed results page. It
    // returns "(no results)" when no results page is on top, which keeps that case apart from an
    // empty list.
    std::vector<std::string> search(const std::string& text) {
        tab->bar()->setText(text);
        QTest::keyClick(tab->bar()->searchField()->editor(), Qt::Key_Return);
        settle();
        std::vector<std::string> out;
        auto* results = qobject_cast<contacts::SearchViewController*>(nav->topViewController());
        if (!results) return {"(no results)"};
        for (int r = 0; r < results->tableView()->rowCount(); ++r)
            out.push_back(results->tableView()->cellForRowAt(r)->textLabel()->text());
        return out;
    }
};

TEST_F(HandsetInTheTab, TheSearchListsColleaguesThenHandsetContactsWhoseCardsHaveNoTitle) {
    showTab();
    ASSERT_TRUE(waitForReading());
    EXPECT_EQ(page->frame(), tab->personalView()->bounds());
    // 张伟 from the company comes before 张三 from the handset, in the same order as `searchByName`.
    EXPECT_EQ(search("张"), (std::vector<std::string>{"张伟", "张三"}));
    EXPECT_EQ(search("Bob"), (std::vector<std::string>{"LeeBob"}));
    // A case mismatch still pushes a results page, but with no rows.
    EXPECT_EQ(search("bob"), (std::vector<std::string>{}));
    search("张");
    auto* results = qobject_cast<contacts::SearchViewController*>(nav->topViewController());
    ASSERT_NE(results, nullptr);
    // Row 1 is the handset contact, which follows the single colleague.
    ui::TableViewCell* handsetRow = results->tableView()->cellForRowAt(1);
    QTest::mouseClick(handsetRow, Qt::LeftButton, {}, QPoint(30, handsetRow->height() / 2));
    ASSERT_TRUE(advanceUntil(
        [&] { return qobject_cast<contacts::DetailsViewController*>(nav->topViewController()) != nullptr; }));
    auto* card = qobject_cast<contacts::DetailsViewController*>(nav->topViewController());
    // A handset card reached from the search has an empty title, while a card opened from a page
    // row is titled with the name.
    EXPECT_EQ(card->title(), "");
    EXPECT_EQ(card->name(), "张三");
    EXPECT_EQ(card->phoneNumber(), "13800138000");
    EXPECT_TRUE(card->hidesBottomBarWhenPushed);
}

TEST_F(HandsetInTheTab, ARefusalExplainsItselfAndTheCompanyPageStillWorks) {
    // Makes the access state read as undecided, so the refusing prompt is asked.
    std::ofstream(platform::folders::config() / "contacts-access") << "?";
    platform::ContactStore::setAccessPrompt([](std::function<void(bool)> answer) { answer(false); });
    showTab();
    ASSERT_TRUE(testsupport::waitUntil([] { return !ui::AlertView::visibleAlerts().empty(); }));
    EXPECT_EQ(alertMessages(), (std::vector<std::string>{std::string("/") + contacts::kAccessRefused}));
    // The refusal alert has a single 确定 button.
    EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->buttonTitles(), (std::vector<std::string>{"确定"}));
    ui::AlertView::visibleAlerts()[0]->pressButton(0);
    // The company list still holds its one department after the refusal.
    EXPECT_EQ(tab->companyTableView()->dataArr().size(), 1u);
    EXPECT_TRUE(page->name().empty());
    // With no handset contacts read, the search finds only the colleague.
    EXPECT_EQ(search("张"), (std::vector<std::string>{"张伟"}));
}

}  // namespace
