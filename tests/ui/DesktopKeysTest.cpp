// The desktop's keyboard and mouse doing what a finger does: Escape goes back one screen or cancels what covers it,
// Return presses an alert's default button, the scroll keys and drags move the list or page in sight.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QTextBrowser>

#include "support/ManualClock.h"
#include "support/TestSupport.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/KeyScrolling.h"
#include "ui/NavigationController.h"
#include "ui/OverlayWindow.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/Window.h"

using namespace ui;
using namespace std::chrono_literals;

namespace {

// A screen that notes the keys it hears; with `table` it shows 50 rows of 44 points filling it.
class Screen : public ViewController {
public:
    explicit Screen(std::string name, bool table = false) : name_(std::move(name)), withTable_(table) {
        setTitle(name_);
    }
    std::vector<int> heard;
    TableView* table = nullptr;
    TextField* field = nullptr;

    bool pressesBegan(QKeyEvent& event) override {
        heard.push_back(event.key());
        return false;
    }

protected:
    void viewDidLoad() override {
        field = new TextField(view());
        field->setFrame(Rect{0, 100, 300, 40});
        if (!withTable_) return;
        table = new TableView(view());
        table->setFrame(Rect{0, 0, 375, 667});
        table->numberOfRows = [] { return 50; };
        table->cellForRow = [](TableView&, int) { return new TableViewCell("row"); };
        table->show();
        table->reloadData();
    }

private:
    std::string name_;
    bool withTable_;
};

struct Keyboard : ::testing::Test {
    testsupport::ManualClock clock;
    Window window{Size{375, 667}};
    void SetUp() override {
        setAnimationsEnabled(false);
        window.makeKeyAndVisible();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
    }
    void TearDown() override { setAnimationsEnabled(true); }

    // A key typed as the keyboard types it: to the widget with the focus, else to the window.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : &window, k, modifiers);
        clock.settle();
    }

    // A tab shell of two tabs, each a navigation stack whose root is a screen with a table.
    TabBarController* shell(Screen*& first, Screen*& second) {
        first = new Screen("first", true);
        second = new Screen("second", true);
        auto* tabs = new TabBarController;
        tabs->setViewControllers({new NavigationController(first), new NavigationController(second)});
        window.setRootViewController(tabs);
        tabs->setSelectedIndex(1);  // both tabs loaded, the first in sight
        tabs->setSelectedIndex(0);
        clock.settle();
        return tabs;
    }
};

}  // namespace

TEST_F(Keyboard, EscapeGoesBackOneScreenInSightAndOnlyWhereThereIsAWayBack) {
    Screen *first, *second;
    TabBarController* tabs = shell(first, second);
    auto* nav = first->navigationController();
    auto* pushed = new Screen("pushed");
    nav->pushViewController(pushed, false);

    key(Qt::Key_Escape);
    EXPECT_EQ(nav->topViewController(), first) << "the back button's way";
    key(Qt::Key_Escape);
    EXPECT_EQ(nav->topViewController(), first) << "the root has no way back";
    EXPECT_EQ(tabs->selectedIndex(), 0);

    // A stack in a tab out of sight keeps its screens.
    nav->pushViewController(new Screen("pushed"), false);
    tabs->setSelectedIndex(1);
    key(Qt::Key_Escape);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    tabs->setSelectedIndex(0);

    // With a field being edited, Escape still goes back.
    auto* typing = new Screen("typing");
    nav->pushViewController(typing, false);
    ASSERT_TRUE(typing->field->becomeFirstResponder());
    key(Qt::Key_Escape);
    EXPECT_EQ(nav->viewControllers().size(), 2u);

    // A screen presented by a screen in a tab, without a way out of its own (a call), stays; nothing below it
    // moves or hears the keys.
    auto* call = new Screen("call");
    auto* presenter = static_cast<Screen*>(nav->topViewController());
    presenter->heard.clear();
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();  // no field keeps the keyboard
    presenter->presentViewController(call, false);
    key(Qt::Key_Escape);
    key(Qt::Key_5);
    EXPECT_EQ(presenter->presentedViewController(), call);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(call->heard, (std::vector<int>{Qt::Key_Escape, Qt::Key_5}));
    EXPECT_TRUE(presenter->heard.empty());

    // A sheet over it is cancelled: its cancel action runs and it goes; the screen below stays.
    std::vector<std::string> ran;
    auto* sheet = new ActionSheet;
    sheet->addAction("新建联系人", ActionStyle::Default, [&] { ran.push_back("new"); });
    sheet->addAction("取消", ActionStyle::Cancel, [&] { ran.push_back("cancel"); });
    call->presentViewController(sheet, false);
    key(Qt::Key_Escape);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !ran.empty(); }));
    EXPECT_EQ(ran, std::vector<std::string>{"cancel"});
    EXPECT_EQ(call->presentedViewController(), nullptr);
    EXPECT_EQ(presenter->presentedViewController(), call);
}

TEST_F(Keyboard, WhileAnAlertShowsItTakesEveryKeyEscapeCancelsAndReturnPressesTheDefault) {
    Screen *first, *second;
    TabBarController* tabs = shell(first, second);
    auto* pushed = new Screen("pushed");
    first->navigationController()->pushViewController(pushed, false);
    int fieldReturns = 0;
    pushed->field->shouldReturn = [&](TextField*) { return ++fieldReturns, false; };
    ASSERT_TRUE(pushed->field->becomeFirstResponder());

    const struct {
        std::vector<std::string> buttons;
        Qt::Key key;
        int pressed;
    } cases[] = {
        {{"不允许", "好"}, Qt::Key_Escape, 0},  // the cancel of two
        {{"不允许", "好"}, Qt::Key_Return, 1},  // the default, in bold
        {{"取消", "确定"}, Qt::Key_Enter, 1},  {{"确定"}, Qt::Key_Escape, 0}, {{"确定"}, Qt::Key_Return, 0},
    };
    for (const auto& c : cases) {
        std::vector<int> pressed;
        auto* alert = new AlertView("", "提示", c.buttons, [&](int index) { pressed.push_back(index); });
        alert->showOnKeyWindow();
        QTest::keyClicks(QApplication::focusWidget(), "12");
        key(Qt::Key_PageDown);
        EXPECT_TRUE(pressed.empty()) << "other keys press nothing";
        key(c.key);
        EXPECT_EQ(pressed, std::vector<int>{c.pressed}) << c.buttons.size() << " " << c.key;
        EXPECT_TRUE(AlertView::visibleAlerts().empty());
    }
    EXPECT_EQ(pushed->field->text(), "") << "nothing typed under the alerts reached the field";
    EXPECT_EQ(fieldReturns, 0);
    EXPECT_TRUE(pushed->heard.empty());
    EXPECT_EQ(first->navigationController()->topViewController(), pushed) << "Escape went to the alerts only";

    // A window above the alerts closes on Escape as on a tap beside its card.
    auto* above = new OverlayWindow;
    QPointer<OverlayWindow> watch(above);
    above->setOnTap([above] { above->dismiss(); });
    ASSERT_TRUE(above->makeKeyAndVisible());
    key(Qt::Key_Escape);
    EXPECT_TRUE(testsupport::waitUntil([&] { return watch.isNull(); }));
    EXPECT_EQ(first->navigationController()->topViewController(), pushed);
    EXPECT_EQ(tabs->presentedViewController(), nullptr);

    // The keys reach the screens again.
    pushed->field->resignFirstResponder();
    key(Qt::Key_5);
    EXPECT_EQ(pushed->heard, std::vector<int>{Qt::Key_5});
}

TEST_F(Keyboard, ScrollKeysMoveTheListInSight) {
    Screen *first, *second;
    shell(first, second);
    TableView* table = first->table;
    const double last = 50 * 44 - 667;
    const struct {
        Qt::Key key;
        double offset;
    } steps[] = {
        {Qt::Key_PageDown, 623},      {Qt::Key_PageDown, 2 * 623}, {Qt::Key_PageDown, last},
        {Qt::Key_PageUp, last - 623}, {Qt::Key_Home, 0},           {Qt::Key_End, last},
        {Qt::Key_PageUp, last - 623},
    };
    for (const auto& s : steps) {
        key(s.key);
        EXPECT_DOUBLE_EQ(table->contentOffset(), s.offset) << s.key;
    }
    EXPECT_EQ(second->view()->isVisible(), false);
    EXPECT_EQ(second->table->contentOffset(), 0) << "the list of a tab out of sight stays";

    // A small list over a larger one: the one under the pointer moves, else the larger.
    auto* small = new TableView(first->view());
    small->setFrame(Rect{0, 100, 375, 100});
    small->numberOfRows = [] { return 10; };
    small->cellForRow = [](TableView&, int) { return new TableViewCell("row"); };
    small->show();
    small->reloadData();
    QCursor::setPos(window.mapToGlobal(QPoint(200, 400)));
    key(Qt::Key_Home);
    EXPECT_EQ(table->contentOffset(), 0);
    EXPECT_EQ(small->contentOffset(), 0);
    QCursor::setPos(window.mapToGlobal(QPoint(200, 150)));
    key(Qt::Key_End);
    EXPECT_EQ(small->contentOffset(), 10 * 44 - 100);
    EXPECT_EQ(table->contentOffset(), 0);
    QCursor::setPos(window.mapToGlobal(QPoint(200, 400)));
}

TEST_F(Keyboard, EveryListScrollsWithDrags) {
    Screen *first, *second;
    shell(first, second);
    TableView* table = first->table;
    int selected = 0;
    table->didSelectRow = [&](TableView&, int) { ++selected; };
    const auto drag = [&](QPoint from, QPoint by) {
        QWidget* target = window.childAt(from);
        QTest::mousePress(target, Qt::LeftButton, {}, target->mapFrom(&window, from));
        for (int step = 1; step <= 4; ++step) QTest::mouseMove(target, target->mapFrom(&window, from + by * step / 4));
        QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFrom(&window, from + by));
    };

    drag(QPoint(100, 500), QPoint(0, -300));
    EXPECT_EQ(table->contentOffset(), 300);
    drag(QPoint(100, 200), QPoint(0, 120));
    EXPECT_EQ(table->contentOffset(), 180);
    EXPECT_EQ(selected, 0) << "a drag selects no row";

    table->scrollEnabled = false;
    drag(QPoint(100, 500), QPoint(0, -300));
    EXPECT_EQ(table->contentOffset(), 180);
    table->scrollEnabled = true;
}

TEST(KeyScrolling, APageKeepsOneRowInSightAndNoKeyGoesPastTheEnds) {
    const struct {
        ScrollKey key;
        double offset, visible, content, expected;
    } cases[] = {
        {ScrollKey::PageDown, 0, 600, 2000, 556},  {ScrollKey::PageDown, 1300, 600, 2000, 1400},
        {ScrollKey::PageUp, 1000, 600, 2000, 444}, {ScrollKey::PageUp, 300, 600, 2000, 0},
        {ScrollKey::Home, 900, 600, 2000, 0},      {ScrollKey::End, 0, 600, 2000, 1400},
        {ScrollKey::PageDown, 0, 600, 500, 0},     {ScrollKey::End, 0, 600, 500, 0},
        {ScrollKey::PageDown, 0, 60, 2000, 30},  // a short view moves half its height
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(offsetAfterKey(c.key, c.offset, c.visible, c.content), c.expected)
            << static_cast<int>(c.key) << " from " << c.offset;
}
