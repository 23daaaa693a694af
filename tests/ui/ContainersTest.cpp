/*
 * Tests the view controller containers: navigation stacks, modal presentation, tab bars, transient
 * messages, the loading overlay and the order of each screen's appearance callbacks. Probe writes
 * every lifecycle callback as "name.event" into a vector owned by the fixture, and tests compare
 * that log with expected sequences. The fixture also holds a ManualClock that tests step with
 * advance and settle to finish timed slides and messages. It turns animations off for each test
 * and back on in TearDown. Tests about animation turn them on themselves and move the clock.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QTest>

#include "support/ManualClock.h"
#include "support/TestSupport.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/Toast.h"
#include "ui/Window.h"

using namespace ui;
using namespace std::chrono_literals;

namespace {

// Records what happens to it.
class Probe : public ViewController {
public:
    // The title is the name, so the navigation bar shows it; NavigationPushAndBackButtonPop checks
    // this.
    explicit Probe(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {
        setTitle(name_);
    }
    // Lets a case that only holds the shell create new probes that write to the same log.
    std::vector<std::string>* log() const { return log_; }

protected:
    void viewDidLoad() override { log_->push_back(name_ + ".load"); }
    void viewWillAppear(bool) override { log_->push_back(name_ + ".willAppear"); }
    void viewDidAppear(bool) override { log_->push_back(name_ + ".didAppear"); }
    void viewWillDisappear(bool) override { log_->push_back(name_ + ".willDisappear"); }
    void viewDidDisappear(bool) override { log_->push_back(name_ + ".didDisappear"); }

private:
    std::string name_;
    // Not owned; the fixture's vector outlives every probe made in a test.
    std::vector<std::string>* log_;
};

struct Containers : ::testing::Test {
    testsupport::ManualClock clock;
    Window window{Size{375, 667}};
    std::vector<std::string> log;
    void SetUp() override {
        setAnimationsEnabled(false);
        window.makeKeyAndVisible();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Restored because several tests turn animations on and would otherwise leave them on.
    void TearDown() override { setAnimationsEnabled(true); }
};

}  // namespace

TEST_F(Containers, NavigationPushAndBackButtonPop) {
    auto* first = new Probe("first", &log);
    auto* nav = new NavigationController(first);
    window.setRootViewController(nav);
    // Setting the root loads it and runs both appear callbacks before returning.
    EXPECT_EQ(log, (std::vector<std::string>{"first.load", "first.willAppear", "first.didAppear"}));
    EXPECT_EQ(nav->navigationBar()->titleLabel()->text(), "first");
    // The root of a stack has no way back, so the bar shows no back button.
    EXPECT_EQ(nav->navigationBar()->backButton(), nullptr);

    log.clear();
    auto* second = new Probe("second", &log);
    nav->pushViewController(second, true);
    // The push is animated, so the test waits until all five entries are in. The new screen loads
    // first, then both "will" callbacks run, then both "did" callbacks.
    EXPECT_TRUE(testsupport::waitUntil([&] { return log.size() == 5; }));
    EXPECT_EQ(log, (std::vector<std::string>{"second.load", "first.willDisappear", "second.willAppear",
                                             "first.didDisappear", "second.didAppear"}));
    EXPECT_EQ(nav->topViewController(), second);
    // The covered screen stays in the stack with its view hidden.
    EXPECT_TRUE(first->view()->isHidden());
    // The full window, 375 × 667, because a screen by default extends under the bar.
    EXPECT_EQ(second->view()->frame(), (Rect{0, 0, 375, 667})) << "screens fill the window under the bar";
    ASSERT_NE(nav->navigationBar()->backButton(), nullptr);

    log.clear();
    nav->navigationBar()->backButton()->sendTouchUpInside();
    EXPECT_EQ(nav->topViewController(), first);
    EXPECT_TRUE(testsupport::waitUntil([&] { return log.size() == 4; }));
    EXPECT_EQ(log, (std::vector<std::string>{"second.willDisappear", "first.willAppear", "second.didDisappear",
                                             "first.didAppear"}));
    EXPECT_FALSE(first->view()->isHidden());
}

// A long title stays centred between the bar's buttons, cut with "…"; a short one keeps the bar's standard place.
TEST_F(Containers, ALongTitleStaysBetweenTheBarsButtons) {
    auto* first = new Probe("销售部华东大区南京分部", &log);
    auto* nav = new NavigationController(first);
    window.setRootViewController(nav);
    NavigationBar* bar = nav->navigationBar();
    // x 60 and width 255 give a centre of 60 + 127.5 = 187.5, half the window's 375.
    EXPECT_EQ(bar->titleLabel()->frame(), (Rect{60, 20, 255, 44})) << "no buttons";

    auto* second = new Probe("一个名字非常非常非常非常非常非常长的联系人", &log);
    second->navigationItem().rightBarButtonItem = BarButtonItem{"编辑"};
    nav->pushViewController(second, false);
    const Rect title = bar->titleLabel()->frame();
    ASSERT_NE(bar->backButton(), nullptr);
    ASSERT_NE(bar->rightView(), nullptr);
    // Back on the left, "编辑" on the right; the title must fit between them and stay centred.
    EXPECT_GE(title.x, bar->backButton()->frame().maxX()) << "clear of the back button";
    EXPECT_LE(title.maxX(), bar->rightView()->frame().x) << "clear of the right button";
    EXPECT_DOUBLE_EQ(title.midX(), 187.5) << "still centred";
    // The frame is narrower than the label's natural width, so the text is cut rather than
    // spilling over the buttons.
    EXPECT_LT(title.width, bar->titleLabel()->sizeThatFits({}).width) << "cut, not overlapping";
}

TEST_F(Containers, APushedScreenThatDoesNotExtendUnderTheBarsStaysBelowTheBar) {
    for (bool animations : {false, true}) {
        setAnimationsEnabled(animations);
        auto* tabs = new TabBarController;
        auto* nav = new NavigationController(new Probe("first", &log));
        tabs->setViewControllers({nav});
        window.setRootViewController(tabs);
        auto* pushed = new Probe("pushed", &log);
        // No extended layout and no tab bar for this screen, so its view should start at the
        // bottom of the navigation bar and reach the bottom of the window.
        pushed->edgesForExtendedLayout = RectEdge::None;
        pushed->hidesBottomBarWhenPushed = true;
        nav->pushViewController(pushed, true);
        // y = NavigationBar::kHeight and height 667 − kHeight; no room is kept for the tab bar,
        // which is hidden for this screen.
        const Rect below{0, NavigationBar::kHeight, 375, 667 - NavigationBar::kHeight};
        // A real wait, not the manual clock, so the animated case has finished its slide.
        QTest::qWait(400);  // past the slide's end
        EXPECT_EQ(pushed->view()->frame(), below) << (animations ? "animated" : "at once");
    }
}

TEST_F(Containers, PresentCoversTheWindowAndDismissRemoves) {
    auto* root = new Probe("root", &log);
    window.setRootViewController(root);
    auto* sheet = new Probe("sheet", &log);
    // Becomes null once the sheet is deleted, which shows that dismissing it destroys it.
    QPointer<Probe> watch(sheet);
    root->presentViewController(sheet, true);
    clock.settle();
    EXPECT_EQ(root->presentedViewController(), sheet);
    EXPECT_EQ(sheet->presentingViewController(), root);
    EXPECT_EQ(sheet->view()->frame(), (Rect{0, 0, 375, 667}));
    EXPECT_TRUE(sheet->view()->isVisible());

    sheet->dismissViewController(true);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(testsupport::waitUntil([&] { return watch.isNull(); })) << "a dismissed screen goes";
}

TEST_F(Containers, TabsSwitchOnTapAndHideTheBarForPushedScreens) {
    auto* tabs = new TabBarController;
    auto* a = new Probe("a", &log);
    a->tabBarItem().title = "拨号";
    auto* navA = new NavigationController(a);
    // navA, not a, is the tab's controller, so a's item is copied onto it.
    navA->tabBarItem() = a->tabBarItem();
    auto* b = new Probe("b", &log);
    b->tabBarItem().title = "我";
    tabs->setViewControllers({navA, b});
    window.setRootViewController(tabs);
    EXPECT_FALSE(b->isViewLoaded()) << "a tab's screen loads when first chosen";

    TabBar* bar = tabs->tabBar();
    // Pinned to the bottom: 667 − 49 = 618.
    EXPECT_EQ(bar->frame(), (Rect{0, 618, 375, 49}));
    // x = 300 falls in the right half of the two-tab bar, which is tab 1.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(300, 20));
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_TRUE(b->view()->isVisible());
    // Either check passes, since a tab out of sight may be hidden or merely off the window.
    EXPECT_TRUE(a->view()->isHidden() || !a->view()->isVisible());

    tabs->setSelectedIndex(0);
    auto* pushed = new Probe("details", &log);
    pushed->hidesBottomBarWhenPushed = true;
    // The stack is now a and details, and details hides the bar.
    navA->pushViewController(pushed, false);
    EXPECT_TRUE(tabs->isTabBarHidden());
    auto* deeper = new Probe("deeper", &log);
    deeper->edgesForExtendedLayout = RectEdge::None;
    // deeper does not set hidesBottomBarWhenPushed, yet the bar stays hidden because a screen
    // below it hides the bar.
    navA->pushViewController(deeper, false);
    EXPECT_TRUE(tabs->isTabBarHidden()) << "a screen pushed over one without the bar has none either";
    // Starts below the navigation bar because of RectEdge::None, and reaches the bottom with no
    // bar space kept: 667 − kHeight.
    EXPECT_EQ(deeper->view()->frame().height, 667 - NavigationBar::kHeight) << "and no room kept for it";
    navA->popViewController(false);
    // details is back on top and still hides the bar; only the pop back to a shows it again.
    EXPECT_TRUE(tabs->isTabBarHidden());
    navA->popViewController(false);
    EXPECT_FALSE(tabs->isTabBarHidden());
}

// Messages that come together show one after the other, each for its own time, so none hides under the next; a
// repeat of the one waiting adds nothing.
TEST_F(Containers, TransientMessagesShowInTurnEachForItsOwnTime) {
    // Turned on so the messages fade, which is part of the timing below.
    setAnimationsEnabled(true);
    window.setRootViewController(new Probe("root", &log));
    using Shown = std::vector<std::string>;
    showMessage("网络异常", 1.0);
    showMessage("刷新失败", 2.0);
    // A repeat of the message already waiting; it must not be queued a second time.
    showMessage("刷新失败", 2.0);
    ASSERT_TRUE(testsupport::waitUntil([] { return !visibleMessages().empty(); }));
    EXPECT_EQ(visibleMessages(), Shown{"网络异常"});
    // Times add up from the first showing: still up at 999 ms, and at 1300 ms the second has taken
    // its place. Another 1600 + 401 ms later, 3301 ms in, the second is gone and the duplicate
    // never appeared.
    clock.advance(999ms);
    EXPECT_EQ(visibleMessages(), Shown{"网络异常"}) << "the next one waits its turn";
    clock.advance(301ms);  // the first has faded out
    EXPECT_EQ(visibleMessages(), Shown{"刷新失败"});
    clock.advance(1600ms);
    EXPECT_EQ(visibleMessages(), Shown{"刷新失败"}) << "for its own two seconds";
    clock.advance(401ms);
    EXPECT_TRUE(visibleMessages().empty()) << "and the repeat never showed";
    // Three more seconds with nothing shown proves nothing was left in the queue.
    clock.advanceSecond(3);
    EXPECT_TRUE(visibleMessages().empty());
    showMessage("无法连接网络", 1.0);
    EXPECT_TRUE(testsupport::waitUntil([] { return visibleMessages() == Shown{"无法连接网络"}; }))
        << "a message after the others shows at once";
    // Lets the last message run out so it does not carry into the next test.
    clock.advanceSecond(2);
}

TEST_F(Containers, ATransientMessageWithNothingToShowDrawsNoBox) {
    window.setRootViewController(new Probe("root", &log));
    // An empty message comes first in the queue; only the second one may draw a box.
    showMessage("", 2.0);
    showMessage("网络异常", 2.0);  // by the time this one shows, the empty one would have too
    ASSERT_TRUE(testsupport::waitUntil([] { return !visibleMessages().empty(); }));
    EXPECT_EQ(visibleMessages(), std::vector<std::string>{"网络异常"});
    // Exactly one view named "hud", so the empty message made none of its own.
    EXPECT_EQ(window.findChildren<View*>("hud").size(), 1);
}

TEST_F(Containers, LoadingOverlayStaysUntilRemovedFromAnyThread) {
    window.setRootViewController(new Probe("root", &log));
    auto overlay = LoadingOverlay::show();
    ASSERT_TRUE(testsupport::waitUntil([] { return isLoadingShown(); }));
    clock.advance(100ms);
    EXPECT_TRUE(isLoadingShown());
    // remove is called from another thread that is joined at once; the test then waits for the
    // overlay to leave.
    std::thread([overlay] { overlay->remove(); }).join();
    EXPECT_TRUE(testsupport::waitUntil([] { return !isLoadingShown(); }));
    // The handle is still valid after removal, and a second remove has no effect.
    overlay->remove();  // a second removal does nothing
}

namespace {

// A tab shell: a navigation stack on the first tab with `details` pushed over its list (the tab bar hidden for it),
// and a screen of its own on the second tab.
struct TabShell {
    // Handed to the window when a test sets it as root.
    TabBarController* tabs = new TabBarController;
    Probe* list;
    Probe* details;
    Probe* other;
    NavigationController* nav;

    // details is made here but never pushed; each test pushes it when it needs it.
    explicit TabShell(std::vector<std::string>* log)
        : list(new Probe("list", log)),
          details(new Probe("details", log)),
          other(new Probe("other", log)),
          nav(new NavigationController(list)) {
        tabs->setViewControllers({nav, other});
        // Set before any push, so the bar hides whenever details is on top.
        details->hidesBottomBarWhenPushed = true;
    }
};

}  // namespace

TEST_F(Containers, EveryWayOfCoveringAScreenGivesItsCallbacksOnceInOrder) {
    struct Case {
        const char* name;
        std::function<void(TabShell&)> cover, uncover;
        std::vector<std::string> covering, uncovering;
    };
    // The orders differ by kind. When a screen is presented, it gets didAppear before the screen
    // below gets didDisappear. When a screen is pushed or a tab switches, the screen leaving gets
    // didDisappear first. Uncovering mirrors this.
    std::vector<Case> cases{
        {"present and dismiss",
         [](TabShell& s) { s.details->presentViewController(new Probe("sheet", s.details->log()), true); },
         [](TabShell& s) { s.details->dismissViewController(true); },
         {"sheet.load", "details.willDisappear", "sheet.willAppear", "sheet.didAppear", "details.didDisappear"},
         {"sheet.willDisappear", "details.willAppear", "details.didAppear", "sheet.didDisappear"}},
        {"present over a presented screen",
         [](TabShell& s) {
             // The first presentation is unanimated and its entries cleared, so the log holds only
             // what the second one does to it.
             s.details->presentViewController(new Probe("first", s.details->log()), false);
             s.details->log()->clear();
             s.details->presentViewController(new Probe("second", s.details->log()), true);
         },
         [](TabShell& s) { s.details->presentedViewController()->dismissViewController(true); },
         {"second.load", "first.willDisappear", "second.willAppear", "second.didAppear", "first.didDisappear"},
         {"second.willDisappear", "first.willAppear", "first.didAppear", "second.didDisappear"}},
        {"push and pop",
         [](TabShell& s) { s.nav->pushViewController(new Probe("next", s.details->log()), true); },
         [](TabShell& s) { s.nav->popViewController(true); },
         {"next.load", "details.willDisappear", "next.willAppear", "details.didDisappear", "next.didAppear"},
         {"next.willDisappear", "details.willAppear", "next.didDisappear", "details.didAppear"}},
        {"tab switch",
         [](TabShell& s) { s.tabs->setSelectedIndex(1); },
         [](TabShell& s) { s.tabs->setSelectedIndex(0); },
         {"details.willDisappear", "other.load", "other.willAppear", "details.didDisappear", "other.didAppear"},
         {"other.willDisappear", "details.willAppear", "other.didDisappear", "details.didAppear"}},
        {"root replaced and put back",
         [](TabShell& s) { s.tabs->window()->setRootViewController(nullptr); },
         {},
         {"details.willDisappear", "details.didDisappear"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // A fresh shell for each case, with details pushed and the log cleared, so every case
        // starts from the same screen in sight.
        TabShell shell(&log);
        window.setRootViewController(shell.tabs);
        shell.nav->pushViewController(shell.details, false);
        clock.settle();
        log.clear();
        c.cover(shell);
        // 300 ms covers an animated slide on the manual clock.
        clock.advance(300ms);
        EXPECT_EQ(log, c.covering);
        if (!c.uncover) continue;
        log.clear();
        c.uncover(shell);
        clock.advance(300ms);
        EXPECT_EQ(log, c.uncovering);
    }
    // Takes the last shell off the window before the fixture is destroyed.
    window.setRootViewController(nullptr);
}

TEST_F(Containers, ScreensKeepTheirCallbacksWhileTheWindowIsHidden) {
    TabShell shell(&log);
    window.setRootViewController(shell.tabs);
    clock.settle();
    // Hidden before the push: the callbacks must still come, in the same order as with the window
    // shown.
    window.hide();
    log.clear();
    shell.nav->pushViewController(shell.details, true);
    clock.advance(300ms);
    EXPECT_EQ(log, (std::vector<std::string>{"details.load", "list.willDisappear", "details.willAppear",
                                             "list.didDisappear", "details.didAppear"}));
    log.clear();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    clock.settle();
    // Showing the window again brings no appearance callbacks.
    EXPECT_TRUE(log.empty()) << "showing the window again is no appearance, as a return from the background";
    shell.nav->popViewController(true);
    clock.advance(300ms);
    EXPECT_EQ(log, (std::vector<std::string>{"details.willDisappear", "list.willAppear", "details.didDisappear",
                                             "list.didAppear"}));
}

TEST_F(Containers, AFullScreenPresentationTakesTheScreensBelowOffTheWindowAndASheetDoesNot) {
    TabShell shell(&log);
    window.setRootViewController(shell.tabs);
    shell.nav->pushViewController(shell.details, false);

    auto* sheet = new Probe("sheet", &log);
    // Over the full screen: the screen below stays in sight and gets no disappear callbacks, as
    // the log shows.
    sheet->modalPresentationStyle = ModalPresentationStyle::OverFullScreen;
    log.clear();
    shell.details->presentViewController(sheet, true);
    clock.advance(300ms);
    EXPECT_TRUE(shell.details->view()->isVisible()) << "a sheet leaves the screen below in sight";
    EXPECT_EQ(log, (std::vector<std::string>{"sheet.load", "sheet.willAppear", "sheet.didAppear"}));
    sheet->dismissViewController(true);
    clock.advance(300ms);

    // A full-screen stack: once its slide ends the tab shell is off the window, and during each
    // slide it is still under the presentation.
    shell.details->presentViewController(new NavigationController(new Probe("login", &log)), true);
    EXPECT_TRUE(shell.tabs->view()->isVisible()) << "under the presentation while it slides in";
    clock.advance(300ms);
    EXPECT_FALSE(shell.tabs->view()->isVisible()) << "nothing of the tab shell shows under a full-screen stack";
    EXPECT_FALSE(shell.tabs->tabBar()->isVisible());
    shell.details->dismissViewController(true);
    EXPECT_TRUE(shell.tabs->view()->isVisible()) << "back under the presentation as it slides out";
    clock.advance(300ms);
    EXPECT_TRUE(shell.details->view()->isVisible());
}

TEST_F(Containers, APresentedScreenNeverChangesTheTabBarBelowIt) {
    // A pushed screen that hides the bar, and a tab's root that hides it by itself.
    for (bool pushed : {true, false}) {
        SCOPED_TRACE(pushed ? "pushed screen" : "tab root");
        TabShell shell(&log);
        window.setRootViewController(shell.tabs);
        ViewController* below = shell.list;
        // Either details is pushed over the list and hides the bar, or the list stays on top and
        // the bar is hidden directly.
        if (pushed) {
            shell.nav->pushViewController(shell.details, false);
            below = shell.details;
        } else {
            shell.tabs->setTabBarHidden(true);
        }
        ASSERT_TRUE(shell.tabs->isTabBarHidden());
        auto* editorRoot = new Probe("editor", &log);
        auto* editor = new NavigationController(editorRoot);
        below->presentViewController(editor, true);
        clock.advance(300ms);
        EXPECT_EQ(editorRoot->tabBarController(), nullptr) << "a presented screen is in no tab";
        EXPECT_EQ(editorRoot->navigationController(), editor);
        EXPECT_EQ(editor->parentViewController(), nullptr);
        EXPECT_TRUE(shell.tabs->isTabBarHidden());
        editorRoot->dismissViewController(true);
        clock.advance(300ms);
        EXPECT_TRUE(shell.tabs->isTabBarHidden());
        // Alpha 0 as well as hidden, so the bar takes no clicks.
        EXPECT_EQ(shell.tabs->tabBar()->alpha(), 0) << "and it takes no clicks";
        // With no push, details was never given to a container, so the test frees it.
        if (!pushed) delete shell.details;  // never shown, so no container owns it
    }
}

TEST_F(Containers, AScreenPushedIntoAnotherTabLeavesTheTabBarOfTheOneOnScreen) {
    TabShell shell(&log);
    window.setRootViewController(shell.tabs);
    // The second tab is in sight when details is pushed into the first tab's stack.
    shell.tabs->setSelectedIndex(1);
    shell.nav->pushViewController(shell.details, true);
    clock.advance(300ms);
    // The bar belongs to the tab in sight, which does not hide it.
    EXPECT_FALSE(shell.tabs->isTabBarHidden());
}

TEST_F(Containers, ADoubleClickPushesOrPresentsOneScreen) {
    setAnimationsEnabled(true);
    for (bool present : {false, true}) {
        SCOPED_TRACE(present ? "present" : "push");
        auto* root = new Probe("root", &log);
        auto* nav = new NavigationController(root);
        window.setRootViewController(nav);
        int opened = 0;
        auto* button = new Button(root->view());
        button->setFrame(Rect{20, 300, 335, 44});
        // root and nav are copied in, since each loop pass makes new ones.
        button->addTouchUpInside([&, root, nav] {
            ++opened;
            if (present)
                root->presentViewController(new Probe("next", &log), true);
            else
                nav->pushViewController(new Probe("next", &log), true);
        });
        // (100, 320) lies inside the button's frame, x 20–355 and y 300–344.
        testsupport::tapAt(&window, QPoint(100, 320));
        clock.advance(100ms);
        testsupport::tapAt(&window, QPoint(100, 320));
        // The second tap, 100 ms into the slide, is ignored: only one screen opens.
        EXPECT_EQ(opened, 1);
        clock.advance(300ms);
        EXPECT_EQ(opened, 1);
        // A push leaves root and next in the stack (2); a presentation leaves the stack at root
        // alone (1).
        EXPECT_EQ(present ? 1u : 2u, nav->viewControllers().size());
        EXPECT_FALSE(window.isIgnoringInteraction()) << "clicks reach the window again once the screen is in";
    }
}

// A slide cut short by the next one (Escape, which the window's click hold does not stop, goes back while the screen
// still slides in) ends as well: the window takes clicks again and each screen gets its callbacks.
TEST_F(Containers, ASlideCutShortByTheNextOneStillGivesTheClicksBack) {
    setAnimationsEnabled(true);
    for (bool present : {false, true}) {
        SCOPED_TRACE(present ? "present, then dismiss" : "push, then back");
        auto* root = new Probe("root", &log);
        auto* nav = new NavigationController(root);
        window.setRootViewController(nav);
        int taps = 0;
        auto* button = new Button(root->view());
        button->setFrame(Rect{20, 300, 335, 44});
        button->addTouchUpInside([&] { ++taps; });
        auto* next = new Probe("next", &log);
        if (present)
            root->presentViewController(next, true);
        else
            nav->pushViewController(next, true);
        // 100 ms in, the slide has not finished when the next one starts.
        clock.advance(100ms);
        log.clear();
        if (present)
            next->dismissViewController(true);
        else
            EXPECT_TRUE(nav->accessibilityPerformEscape());
        // 400 ms is past the end of both slides.
        clock.advance(400ms);
        EXPECT_FALSE(window.isIgnoringInteraction()) << "the window took no clicks for good";
        testsupport::tapAt(&window, QPoint(100, 320));
        EXPECT_EQ(taps, 1);
        EXPECT_EQ(nav->viewControllers().size(), 1u);
        // Sorted because the order in which a cut-short slide gives its callbacks is not checked,
        // only that each one arrives once.
        std::sort(log.begin(), log.end());
        EXPECT_EQ(log, (std::vector<std::string>{"next.didDisappear", "next.willDisappear", "root.didAppear",
                                                 "root.willAppear"}));
        EXPECT_FALSE(root->view()->isHidden());
        log.clear();
    }
}

TEST_F(Containers, TheLoadingOverlayTakesTheClicksFromTheMomentItIsAskedFor) {
    auto* root = new Probe("root", &log);
    window.setRootViewController(root);
    int clicks = 0;
    auto* button = new Button(root->view());
    button->setFrame(Rect{20, 300, 335, 44});
    button->addTouchUpInside([&] { ++clicks; });

    auto overlay = LoadingOverlay::show();
    // Tapped at once, with no settle: the overlay blocks clicks from the moment show returns.
    testsupport::tapAt(&window, QPoint(100, 320));
    EXPECT_EQ(clicks, 0);
    overlay->remove();
    // Settled after removal, before the tap is expected to reach the button again.
    clock.settle();
    testsupport::tapAt(&window, QPoint(100, 320));
    EXPECT_EQ(clicks, 1);
}
