/*
 * Exercises the ui widget layer through a shared screen fixture that supplies root, window and a
 * clock the tests advance by hand. The tests cover touch routing past hidden views, rounding
 * frames to pixels, animated frames, button states and taps, text field events and side-view
 * layout, label rendering and sizing, and repaints under opaque views. Each test builds views as
 * children of root and drives them with QTest input or fixture helpers. It then checks state,
 * callback order, geometry or grabbed pixels.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "support/ScreenFixture.h"
#include "support/TestSupport.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/Window.h"

using namespace ui;

namespace {

using Screen = testsupport::ScreenFixture;

// Uses the view's own rect, so the point is in the view's local coordinates, which is what QTest
// mouse calls expect for the widget they are given.
QPoint centerOf(const View* v) {
    return v->rect().center();
}

}  // namespace

TEST_F(Screen, HiddenViewIsTransparentAndTakesNoTouches) {
    int rootTouches = 0;
    root->setOnTouchesBegan([&] { ++rootTouches; });
    // The cover spans 0 to 100 on both axes, so a tap at (50, 50) lands inside it and root's
    // counter shows whether the touch passed through.
    auto* cover = new View(Rect{0, 0, 100, 100}, root);
    int coverTouches = 0;
    cover->setOnTouchesBegan([&] { ++coverTouches; });

    testsupport::tapAt(&window, QPoint(50, 50));
    EXPECT_EQ(coverTouches, 1);
    EXPECT_EQ(rootTouches, 0);

    // Hiding is seen through alpha: after setHidden(true) the view reports alpha 0 and counts as
    // effectively hidden.
    cover->setHidden(true);
    EXPECT_EQ(cover->alpha(), 0.0);
    EXPECT_TRUE(cover->isEffectivelyHidden());
    testsupport::tapAt(&window, QPoint(50, 50));
    EXPECT_EQ(coverTouches, 1);
    EXPECT_EQ(rootTouches, 1) << "the touch goes through to what lies under the hidden view";

    // Raising alpha to 0.5 ends effective hiding although setHidden(true) was never undone.
    cover->setAlpha(0.5);
    EXPECT_FALSE(cover->isEffectivelyHidden());
}

TEST_F(Screen, FramesKeepPointsAndLandOnWholePixels) {
    // The expected pixels match rounding each edge: left 10.4 becomes 10, right 110.6 becomes 111,
    // so the width is 101; top 20.6 becomes 21, bottom 71.1 becomes 71, so the height is 50.
    auto* v = new View(Rect{10.4, 20.6, 100.2, 50.5}, root);
    EXPECT_EQ(v->frame(), (Rect{10.4, 20.6, 100.2, 50.5}));
    EXPECT_EQ(v->geometry(), QRect(10, 21, 101, 50));
    // Only the midpoint is checked: with width 100.2 the frame's x becomes 49.9.
    v->setCenter(Point{100, 100});
    EXPECT_DOUBLE_EQ(v->frame().midX(), 100);
}

TEST_F(Screen, AnimatedFrameArrivesAfterItsDuration) {
    auto* v = new View(Rect{0, 0, 10, 10}, root);
    bool completed = false;
    // The duration is in seconds; the first block sets the end values and the second runs on
    // completion.
    animate(
        0.3,
        [&] {
            v->setFrame(Rect{0, -100, 10, 10});
        },
        [&] { completed = true; });
    EXPECT_EQ(v->frame().y, -100) << "the new value holds at once";
    EXPECT_EQ(v->geometry().y(), 0) << "what is drawn moves over time";
    // Advancing the fixture clock by exactly the 0.3 s duration must both run the completion and
    // bring the drawn geometry to its end.
    clock.advance(std::chrono::milliseconds(300));
    EXPECT_TRUE(completed);
    EXPECT_EQ(v->geometry().y(), -100);
}

TEST_F(Screen, ButtonStatesFallBackToNormal) {
    auto* b = new Button(root);
    b->setFrame(Rect{0, 0, 100, 40});
    b->setTitle("登录");
    b->setTitle("登录中", ControlState::Disabled);
    // Selected gets only a title color and Disabled only a title; any state without a value of its
    // own shows the normal one.
    b->setTitleColor(Color::rgb(255, 0, 0), ControlState::Selected);
    EXPECT_EQ(b->currentTitle(), "登录");
    b->setSelected(true);
    // Selected has no title of its own, so the normal title shows while the color comes from
    // Selected.
    EXPECT_EQ(b->currentTitle(), "登录");
    EXPECT_EQ(b->currentTitleColor(), Color::rgb(255, 0, 0));
    // Disabling while still selected must make state() exactly Disabled, so the disabled title is
    // the one shown.
    b->setEnabled(false);
    EXPECT_EQ(b->state(), ControlState::Disabled);
    EXPECT_EQ(b->currentTitle(), "登录中");
}

TEST_F(Screen, ButtonFiresOnReleaseInsideOnlyWhileEnabled) {
    auto* b = new Button(root);
    b->setFrame(Rect{0, 0, 100, 40});
    int taps = 0;
    b->addTouchUpInside([&] { ++taps; });

    QTest::mouseClick(b, Qt::LeftButton, {}, centerOf(b));
    EXPECT_EQ(taps, 1);

    // A press alone highlights; the release decides whether the tap fires.
    QTest::mousePress(b, Qt::LeftButton, {}, centerOf(b));
    EXPECT_TRUE(b->isHighlighted());
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(300, 300));  // dragged off before letting go
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(b->isHighlighted());

    // A disabled button takes the full click without firing.
    b->setEnabled(false);
    QTest::mouseClick(b, Qt::LeftButton, {}, centerOf(b));
    EXPECT_EQ(taps, 1);
}

TEST_F(Screen, TextFieldReportsEditingAndReturn) {
    auto* field = new TextField(root);
    field->setFrame(Rect{20, 100, 300, 44});
    field->setPlaceholder("请输入手机号");
    // Records each callback in call order, so the final comparison checks the sequence as well as
    // the set of events.
    std::vector<std::string> events;
    field->onBeginEditing = [&](TextField*) { events.push_back("begin"); };
    field->onEditingChanged = [&](TextField* f) { events.push_back("changed:" + f->text()); };
    field->onEndEditing = [&](TextField*) { events.push_back("end"); };
    field->shouldReturn = [&](TextField*) {
        events.push_back("return");
        return true;
    };

    field->becomeFirstResponder();
    // Typing starts only after isEditing holds; ASSERT stops the test if editing never begins.
    ASSERT_TRUE(testsupport::waitUntil([&] { return field->isEditing(); }));
    // Keys go to the inner editor, one changed event per character, so "13" yields "changed:1"
    // then "changed:13".
    QTest::keyClicks(field->editor(), "13");
    QTest::keyClick(field->editor(), Qt::Key_Return);
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "changed:1", "changed:13", "return", "end"}));
    EXPECT_EQ(field->placeholder(), "请输入手机号");
}

TEST_F(Screen, SecureFieldHidesItsTextAndSideViewsTakeTheirPlaces) {
    auto* field = new TextField(root);
    field->setFrame(Rect{0, 0, 300, 44});
    field->setSecureTextEntry(true);
    field->setText("secret1");
    // The editor's displayed text must not contain the secret, while text() still returns it.
    EXPECT_EQ(field->editor()->displayText().toStdString().find("secret1"), std::string::npos);
    EXPECT_EQ(field->text(), "secret1");

    auto* icon = new View(Rect{0, 0, 20, 20});
    field->setLeftView(icon);
    auto* eye = new View(Rect{0, 0, 30, 14});
    field->setRightView(eye);
    // Side views are centered in the 44-point height: (44 - 20) / 2 = 12 and (44 - 14) / 2 = 15.
    // The right view sits at 300 - 30 = 270, and the editor fills the 250 points between them.
    EXPECT_EQ(icon->frame(), (Rect{0, 12, 20, 20}));
    EXPECT_EQ(eye->frame(), (Rect{270, 15, 30, 14}));
    EXPECT_EQ(field->editor()->geometry(), QRect(20, 0, 250, 44));
}

TEST_F(Screen, ALabelSizedToItsTextShowsItWholeWhereverItStands) {
    const std::string text = "开启后，所有呼入电话将转接到柯朗APP";
    auto* roomy = new Label(text, root);
    roomy->setFont(Font::system(17));
    // roomy gets 40 extra points so its text cannot clip; its top-left crop is the reference
    // image.
    const Size fits = roomy->sizeThatFits(Size{});
    roomy->setFrame(Rect{0, 0, fits.width + 40, fits.height});
    // Fractional origins check that a label exactly as wide as its fitted size still shows the
    // same pixels as the roomy one.
    for (double x : {0.0, 0.3, 0.5, 0.7}) {
        auto* label = new Label(text, root);
        label->setFont(Font::system(17));
        label->setFrame(Rect{x, 100, fits.width, fits.height});
        const QImage shown = label->grab().toImage();
        EXPECT_EQ(shown, roomy->grab().toImage().copy(shown.rect())) << "at x = " << x;
        delete label;
    }
}

TEST_F(Screen, LabelElidesOneLineAndSizesToFit) {
    auto* label = new Label("通话记录", root);
    label->setFont(Font::system(17));
    // Four characters at 17 points must measure between 14 and 20 points each, so 56 to 80 in all.
    label->sizeToFit();
    EXPECT_GT(label->frame().width, 4 * 14.0);
    EXPECT_LT(label->frame().width, 4 * 20.0);
    // With unlimited lines, two 40-character words cannot share a 100-point width, so the fitted
    // height must exceed 1.5 lines.
    label->setNumberOfLines(0);
    label->setText(std::string(40, 'x') + " " + std::string(40, 'y'));
    EXPECT_GT(label->sizeThatFits(Size{100, 0}).height, label->font().lineHeight() * 1.5);
}

// What a view covers is painted again only where the view lets it show: a change to a view (or a table) with an
// opaque, square background leaves the views beneath it unpainted.
TEST_F(Screen, ViewsBeneathAnOpaqueViewAreNotRepaintedWithIt) {
    // Counts Paint events reaching the watched view; returning false lets each paint proceed.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            return false;
        }
    };
    struct Case {
        const char* name;
        bool table;
        Color background;
        double cornerRadius;
        bool beneathPainted;
    };
    // Only a fully opaque cover with square corners may leave the view beneath unpainted; half
    // alpha or a corner radius lets it show.
    const Case cases[] = {
        {"opaque view", false, palette::white, 0, false},
        {"opaque table", true, palette::white, 0, false},
        {"see-through view", false, palette::white.withAlpha(0.5f), 0, true},
        {"rounded view", false, palette::white, 8, true},
    };
    for (const Case& c : cases) {
        auto* beneath = new Button(root);
        beneath->setFrame(Rect{20, 20, 100, 100});
        beneath->setBackgroundColor(palette::black);
        View* cover = c.table ? new TableView(root) : new View(root);
        cover->setFrame(Rect{0, 0, 375, 300});
        cover->setBackgroundColor(c.background);
        cover->setCornerRadius(c.cornerRadius);
        // Flushes the paints from creating the views, so only the repaint caused below is counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        PaintCounter counter;
        beneath->installEventFilter(&counter);
        if (auto* table = qobject_cast<TableView*>(cover))
            table->reloadData();
        else
            cover->update();
        // Delivers the repaint under test while the counter is installed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        EXPECT_EQ(counter.paints > 0, c.beneathPainted) << c.name;
        // The filter comes off before the counter, a local, ends with this iteration.
        beneath->removeEventFilter(&counter);
        delete cover;
        delete beneath;
    }
}
