/*
 * Drives the dial pad screen through its fixture and checks what each action shows. The actions
 * are key taps, deletes, long presses, the arrow and count, and the three ways of calling. The
 * phone-book search answers asynchronously, so each test types and then waits before reading the
 * number label, the match banner, the arrow, the count or the unfoldable list; it waits with
 * waitForMatches, waitUntil or the manual clock's settleWork. Placed calls are read back from
 * calls(), whose entries carry the number and whether the call ran on the main thread. Presented
 * call screens are found among the shell's children. Two derived fixtures cover a database without
 * the phone-book table and a phone book still to be filled.
 */
#include <filesystem>

#include "DialPadFixture.h"
#include "calls/callscreens/CallOutViewController.h"
#include "calls/dialpad/PhoneBookSearch.h"
#include "calls/dialpad/SearchTableViewCell.h"
#include "common/Palette.h"
#include "platform/ContactStore.h"
#include "platform/Dispatch.h"
#include "platform/Settings.h"
#include "ui/Image.h"
#include "ui/TabBarController.h"

using namespace std::chrono_literals;
using DialPad = DialPadFixture;

// The layout is checked against a 375 by 667 view; each expected frame is written as the sum that
// gives it.
TEST_F(DialPad, StartsEmptyWithEveryElementInItsPlace) {
    EXPECT_EQ(pad->view()->backgroundColor(), palette::dialPadBackground);
    EXPECT_TRUE(pad->navigationController()->isNavigationBarHidden());
    EXPECT_EQ(pad->typedNumber(), "");
    EXPECT_EQ(pad->numLable()->text(), "");
    EXPECT_EQ(pad->numLable()->frame(), (ui::Rect{0, 50, 375, 50}));
    EXPECT_EQ(pad->numLable()->textColor(), palette::theme);
    EXPECT_TRUE(pad->numLable()->font().bold);
    EXPECT_EQ(pad->numLable()->font().size, 32);
    EXPECT_EQ(pad->topView()->frame(), (ui::Rect{0, 130, 375, 64}));
    // The arrow is 44 square, 13 in from the right edge, and centred on y = 172 (162 + 10): its
    // origin is 375 - 13 - 44 = 318, 172 - 22 = 150.
    EXPECT_EQ(pad->button()->frame(), (ui::Rect{375 - 13 - 44, 162 + 10 - 22, 44, 44}));
    EXPECT_DOUBLE_EQ(pad->countLable()->frame().midX(), pad->button()->frame().midX());
    // The count label is centred over the arrow, with its bottom 8 points below the arrow's top
    // (158 here), so the two overlap.
    EXPECT_DOUBLE_EQ(pad->countLable()->frame().maxY(), pad->button()->frame().minY() + 8);
    // The list starts folded, with height 0, right under the banner, whose bottom is 130 + 64 =
    // 194.
    EXPECT_EQ(pad->popView()->frame(), (ui::Rect{0, 194, 375, 0}));
    // The key grid is inset 10 on each side and is 667 - 49 - 200 = 418 tall.
    EXPECT_EQ(pad->collectionView()->frame(), (ui::Rect{10, 240, 355, 667 - 49 - 200}));
    // The call-out button is 120 wide, centred 2 points right of the middle: x = 187.5 + 2 - 60 =
    // 129.5, y = 542.
    EXPECT_EQ(pad->calloutButton()->frame(), (ui::Rect{187.5 + 2 - 60, 667 - 75 - 50, 120, 50}));
    EXPECT_EQ(pad->deleteButton()->frame(), (ui::Rect{375 - 35 - 50, 667 - 75 - 50, 50, 50}));
    EXPECT_EQ(pad->addButton()->frame(), (ui::Rect{35, 667 - 75 - 50, 50, 50}));
    // These views only appear once a number is typed or matches exist, so an empty pad hides them
    // all.
    for (const ui::View* v : std::initializer_list<const ui::View*>{pad->topView(), pad->button(), pad->countLable(),
                                                                    pad->deleteButton(), pad->addButton()})
        EXPECT_TRUE(hidden(v));
    EXPECT_FALSE(pad->selected());

    // There are twelve keys, and each tag equals its index; the same index into dataArray names
    // the key in a failure message.
    for (int i = 0; i < 12; ++i) {
        ui::Button* key = pad->keyButton(i);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->tag(), i);
        EXPECT_EQ(key->cornerRadius(), 8);
        EXPECT_FALSE(key->currentBackgroundImage().isNull()) << pad->dataArray()[static_cast<size_t>(i)];
        // Three keys share the width left after the 20-point margins: (375 - 40) / 3 ≈ 111.67
        // each.
        EXPECT_EQ(key->frame().size(), (ui::Size{(375.0 - 20 - 20) / 3, 65}));
    }
    // Every image name the screen asked for while loading must resolve to a file, so a missing
    // asset fails here instead of leaving a key blank.
    for (const auto& name : ui::Image::requestedNames())
        EXPECT_FALSE(ui::Image::pathFor(name).empty()) << "no image for \"" << name << "\"";
}

// Each of the three presses starts its own search. After three matches show up, settleWork runs
// everything still pending, so a late result for "1" or "13" landing last would change the count
// checked next.
TEST_F(DialPad, KeysPressedQuicklyEndShowingTheMatchesOfTheWholeNumber) {
    type("138");
    EXPECT_EQ(pad->numLable()->text(), "138");
    EXPECT_TRUE(shown(pad->deleteButton()) && shown(pad->addButton()));
    EXPECT_TRUE(shown(pad->topView())) << "a key press shows the banner before any result";
    ASSERT_TRUE(waitForMatches(3));
    ASSERT_TRUE(clock.settleWork());
    EXPECT_EQ(pad->popView()->dataArray.size(), 3u) << "no older result replaces the newest";
    // The list must hold exactly what a direct search for the whole number returns, in the same
    // order.
    EXPECT_EQ(pad->popView()->dataArray, calls::searchPhoneBook("138"));
    const calls::SearchModel& first = pad->popView()->dataArray.front();
    // The banner shows the first match of the list.
    EXPECT_EQ(pad->topView()->nameLable()->text(), first.nameStr);
    EXPECT_EQ(pad->topView()->numberLable()->text(), first.numberStr);
    EXPECT_TRUE(shown(pad->button()) && shown(pad->countLable()));
}

TEST_F(DialPad, ANumberMatchingNothingHidesTheBannerArrowAndCount) {
    type("1399");
    ASSERT_TRUE(waitForMatches(0));
    EXPECT_TRUE(hidden(pad->topView()) && hidden(pad->button()) && hidden(pad->countLable()));
    // The delete and add buttons depend only on a typed number, not on there being matches.
    EXPECT_TRUE(shown(pad->deleteButton()) && shown(pad->addButton()));
}

TEST_F(DialPad, StarAndHashAreTypedAndMatchedAsOrdinaryCharacters) {
    type("*8");
    EXPECT_EQ(pad->typedNumber(), "*8");
    ASSERT_TRUE(waitForMatches(1));
    EXPECT_EQ(pad->topView()->numberLable()->text(), "*8001");
    QTest::mouseClick(pad->deleteButton(), Qt::LeftButton);
    QTest::mouseClick(pad->deleteButton(), Qt::LeftButton);
    type("#");
    // This waits on the banner's name rather than on a match count, because the count after "*8"
    // was already 1.
    ASSERT_TRUE(testsupport::waitUntil([&] { return pad->topView()->nameLable()->text() == "井号"; }));
    EXPECT_EQ(pad->countLable()->text(), "1");
}

TEST_F(DialPad, DeletingTheLastCharacterEmptiesEverything) {
    type("13");
    ASSERT_TRUE(waitForMatches(4));
    QTest::mouseClick(pad->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(pad->numLable()->text(), "1");
    // The single digit "1" also has four matches in the fixture's phone book, so the wait confirms
    // that the new search finished.
    ASSERT_TRUE(waitForMatches(4));
    QTest::mouseClick(pad->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(pad->numLable()->text(), "");
    EXPECT_TRUE(hidden(pad->deleteButton()) && hidden(pad->addButton()));
    ASSERT_TRUE(waitForMatches(0));
    EXPECT_TRUE(hidden(pad->topView()) && hidden(pad->button()) && hidden(pad->countLable()));
    // An empty number leaves the list with no rows at all.
    EXPECT_EQ(pad->popView()->rowCount(), 0);

    // Deleting from an empty number leaves it empty.
    pad->deleteNum();  // nothing left to delete
    EXPECT_EQ(pad->typedNumber(), "");
}

TEST_F(DialPad, LongPressEmptiesTheNumberButKeepsTheOldMatchesCallable) {
    type("1385");
    ASSERT_TRUE(waitForMatches(1));
    ui::Button* del = pad->deleteButton();
    QTest::mousePress(del, Qt::LeftButton, {}, del->rect().center());
    // The manual clock shows the long-press threshold is exactly 800 ms: nothing at 799 ms,
    // emptied at 800 ms.
    clock.advance(799ms);
    EXPECT_EQ(pad->typedNumber(), "1385") << "not before 0.8 s";
    clock.advance(1ms);
    ASSERT_TRUE(pad->typedNumber().empty());
    QTest::mouseRelease(del, Qt::LeftButton, {}, del->rect().center());
    EXPECT_EQ(pad->numLable()->text(), "");
    EXPECT_TRUE(hidden(pad->deleteButton()) && hidden(pad->addButton()));
    // Emptying by a long press, unlike deleting the last character, keeps the banner, the count
    // and the one match of "1385".
    ASSERT_TRUE(clock.settleWork());
    EXPECT_TRUE(shown(pad->topView()) && shown(pad->countLable()));
    EXPECT_EQ(pad->countLable()->text(), "1");
    EXPECT_EQ(pad->popView()->dataArray.size(), 1u);

    // The banner's call button still calls the kept match, although the pad's number is empty.
    pad->topView()->callButton()->sendTouchUpInside();
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].number, "13855556666");
}

TEST_F(DialPad, ArrowAndCountUnfoldTheListAndFoldItAgain) {
    type("13");
    ASSERT_TRUE(waitForMatches(4));
    auto* tabs = pad->tabBarController();
    // The click lands at the centre of the 44-point arrow.
    QTest::mouseClick(pad->button(), Qt::LeftButton, {}, QPoint(22, 22));
    EXPECT_TRUE(pad->selected());
    EXPECT_TRUE(tabs->isTabBarHidden());
    EXPECT_TRUE(hidden(pad->topView()));
    // Unfolded, the list fills from the banner's place down to the bottom: 667 - 194 = 473 tall.
    EXPECT_EQ(pad->popView()->frame(), (ui::Rect{0, 194, 375, 667 - 194}));
    // The arrow image is flipped vertically when the list is unfolded, and horizontally once it
    // folds again.
    EXPECT_EQ(pad->arrowImage()->scaleX(), 1);
    EXPECT_EQ(pad->arrowImage()->scaleY(), -1);
    EXPECT_TRUE(shown(pad->button()) && shown(pad->countLable()));
    // Row 3 is the fourth of the four matches for "13".
    ASSERT_NE(pad->popView()->cellForRowAt(3), nullptr) << "every match has its row";

    // Tapping the count label folds the list as the arrow does, and brings back the tab bar and
    // the banner.
    QTest::mouseClick(pad->countLable(), Qt::LeftButton, {}, pad->countLable()->rect().center());
    EXPECT_FALSE(pad->selected());
    EXPECT_FALSE(tabs->isTabBarHidden());
    EXPECT_TRUE(shown(pad->topView()));
    EXPECT_EQ(pad->popView()->frame().height, 0);
    EXPECT_EQ(pad->arrowImage()->scaleX(), -1);
    EXPECT_EQ(pad->arrowImage()->scaleY(), 1);
}

namespace {

// The outgoing-call screen presented by the tabs or a screen inside them, once it is there.
calls::CallOutViewController* presentedCallScreen(ui::ViewController* shell) {
    // Of all call screens under the shell, only the one still presented has a presenting
    // controller; after a dismissal this returns null again.
    for (auto* screen : shell->findChildren<calls::CallOutViewController*>())
        if (screen->presentingViewController()) return screen;
    return nullptr;
}

}  // namespace

TEST_F(DialPad, CallButtonCallsOffTheMainThreadThenPresentsTheScreen) {
    // Each case pairs the typed number with the name the call screen must show.
    const struct {
        const char* typed;
        const char* name;
    } cases[] = {
        {"13800138000", "张三"},  // the typed number is a match's number
        {"1380013800", "未知"},   // only a prefix of one: unknown, whatever the call before showed
        {"", "未知"},             // no number: called all the same
    };
    for (const auto& c : cases) {
        while (!pad->typedNumber().empty()) pad->deleteNum();
        type(c.typed);
        // A typed number is given time to match; an empty number has no search to wait for.
        if (*c.typed) ASSERT_TRUE(testsupport::waitUntil([&] { return !pad->popView()->dataArray.empty(); }));
        const size_t before = calls().size();
        QTest::mouseClick(pad->calloutButton(), Qt::LeftButton, {}, QPoint(60, 25));
        // The call-out button places the call off the main thread, so the screen appears later and
        // is polled for.
        ASSERT_TRUE(testsupport::waitUntil([&] { return presentedCallScreen(shell) != nullptr; })) << c.typed;
        calls::CallOutViewController* screen = presentedCallScreen(shell);
        ASSERT_EQ(calls().size(), before + 1);
        EXPECT_EQ(calls().back().number, c.typed);
        EXPECT_FALSE(calls().back().onMainThread);
        EXPECT_EQ(screen->phoneNum(), c.typed);
        EXPECT_EQ(screen->name(), c.name);
        // The pad keeps the name it handed to the screen. The prefix case after the full match
        // shows that the name is reset, not carried over.
        EXPECT_EQ(pad->insertName(), c.name);
        EXPECT_EQ(screen->modalTransitionStyle, ui::ModalTransitionStyle::CrossDissolve);
        EXPECT_EQ(pad->typedNumber(), c.typed) << "the number stays on the pad";
        // The screen is dismissed without animation so the next case starts with nothing
        // presented.
        screen->presentingViewController()->dismissViewController(false);
        ASSERT_EQ(presentedCallScreen(shell), nullptr);
    }
}

// The banner's call runs on the main thread, and the screen is presented before the click returns,
// sliding in vertically. The call-out button's screen cross-dissolves instead.
TEST_F(DialPad, BannerCallsOnTheMainThreadAndPresentsAtOnce) {
    type("139");
    ASSERT_TRUE(waitForMatches(1));
    QTest::mouseClick(pad->topView()->callButton(), Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].number, "13900001111");
    EXPECT_TRUE(calls()[0].onMainThread);
    calls::CallOutViewController* screen = presentedCallScreen(shell);
    ASSERT_NE(screen, nullptr) << "presented at once";
    EXPECT_EQ(screen->presentingViewController(), pad->navigationController());
    EXPECT_EQ(screen->name(), "前台");
    EXPECT_EQ(screen->phoneNum(), "13900001111");
    EXPECT_EQ(screen->modalTransitionStyle, ui::ModalTransitionStyle::CoverVertical);
}

// A list row's call is placed at once on the main thread, but its screen is only presented on the
// next turn of the main queue.
TEST_F(DialPad, ListRowCallsOnTheMainThreadAndPresentsOnTheNextTurn) {
    type("138");
    ASSERT_TRUE(waitForMatches(3));
    pad->anClicked();
    // cellForRowAt returns the base cell type; row 1 is the second match.
    auto* row = static_cast<calls::SearchTableViewCell*>(pad->popView()->cellForRowAt(1));
    ASSERT_NE(row, nullptr);
    const std::string number = row->numberLabel()->text(), name = row->nameLable()->text();
    EXPECT_EQ(number, pad->popView()->dataArray[1].numberStr);
    QTest::mouseClick(row->telephone(), Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].number, number);
    EXPECT_TRUE(calls()[0].onMainThread);
    EXPECT_EQ(presentedCallScreen(shell), nullptr) << "not yet: on the next turn of the main queue";
    ASSERT_TRUE(testsupport::waitUntil([&] { return presentedCallScreen(shell) != nullptr; }));
    calls::CallOutViewController* screen = presentedCallScreen(shell);
    EXPECT_EQ(screen->presentingViewController(), pad->navigationController());
    EXPECT_EQ(screen->name(), name);
    EXPECT_EQ(screen->phoneNum(), number);
}

TEST_F(DialPad, RowShowsItsMatchAndItsMessageButtonOnlyLogs) {
    type("1381");
    ASSERT_TRUE(waitForMatches(1));
    pad->anClicked();
    auto* row = static_cast<calls::SearchTableViewCell*>(pad->popView()->cellForRowAt(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->numberLabel()->text(), "13812345678");
    EXPECT_EQ(row->nameLable()->text(), "李四");
    // Both the row and the banner answer the pad as their view controller.
    EXPECT_EQ(row->viewController(), pad);
    EXPECT_EQ(pad->topView()->viewController(), pad);
    EXPECT_EQ(pad->popView()->rectForRow(0).height, 54);
    // The capture starts just before the click, so only what the message button logs is seen.
    testsupport::LogCapture log;
    QTest::mouseClick(row->messageButton(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(log.contains("信息"));
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(presentedCallScreen(shell), nullptr);
}

// Drops the phone-book table after the base setup, so searches run against a database that lacks
// it.
struct DialPadWithoutPhoneBook : DialPadFixture {
    void SetUp() override {
        DialPadFixture::SetUp();
        store::inDatabase([](store::Database& db) { db.executeUpdate(store::kDropBook); });
    }
};

TEST_F(DialPadWithoutPhoneBook, SearchesFindNothingBeforeThePhoneBookExists) {
    type("138");
    // A search without the table reports zero matches, and typing still works.
    ASSERT_TRUE(waitForMatches(0));
    EXPECT_TRUE(hidden(pad->topView()));
    EXPECT_EQ(pad->numLable()->text(), "138");
}

struct DialPadFillingThePhoneBook : DialPadFixture {
    std::unique_ptr<testsupport::LogCapture> log;
    // Returns false so that the fixture starts with the phone book counted as not yet filled.
    bool phoneBookFilled() const override { return false; }
    void SetUp() override {
        // No account server answers: the directory import fails and only the handset contacts arrive.
        platform::Settings::set(platform::Setting::AccountServer, "http://127.0.0.1:9");
        auto& contacts = platform::ContactStore::shared();
        // Removing the contacts file leaves the store with only the one contact added below.
        std::filesystem::remove(contacts.file());
        contacts.setAuthorizationStatus(platform::ContactStore::AuthorizationStatus::Authorized);
        platform::Contact c;
        c.familyName = "陈";
        c.givenName = "明";
        // The dashes in this number are gone after the fill: the banner later reads "13700001234".
        c.phoneNumbers = {{platform::kLabelPhoneNumberMobile, "137-0000-1234"}};
        ASSERT_TRUE(contacts.addContact(c));
        // The capture is created before the base setup loads the pad, so the fill's messages are
        // caught.
        log = std::make_unique<testsupport::LogCapture>();
        DialPadFixture::SetUp();
    }
    void TearDown() override {
        DialPadFixture::TearDown();
        // Reloading the settings drops the account server set for this fixture.
        platform::Settings::reload();
    }
};

TEST_F(DialPadFillingThePhoneBook, LoadingThePadFillsThePhoneBookWhileItWasNotFilled) {
    // Both fill steps must have logged before typing; otherwise the search could run ahead of the
    // import.
    ASSERT_TRUE(testsupport::waitUntil([&] { return log->contains("读取企业") && log->contains("读取个人"); }));
    type("1370");
    ASSERT_TRUE(waitForMatches(1));
    EXPECT_EQ(pad->topView()->nameLable()->text(), "陈明");
    EXPECT_EQ(pad->topView()->numberLable()->text(), "13700001234");
}

// A second pad loads after the fixture's fill. After its pending work settles, neither fill
// message appears, so loading alone does not refill.
TEST_F(DialPad, APadLoadedAfterTheFillDoesNotFillAgain) {
    testsupport::LogCapture log;
    auto* again = new calls::CallViewController;
    again->view();
    ASSERT_TRUE(clock.settleWork());
    EXPECT_FALSE(log.contains("读取企业"));
    EXPECT_FALSE(log.contains("读取个人"));
    delete again;
}
