/*
 * Tests gesture recognisers on views of the shared screen fixture, whose manual clock decides when
 * a long press's time has passed. A long press begins once, exactly at its minimum duration, takes
 * the touch from the button beneath so no tap fires, and fails if the touch wanders. A tap
 * recogniser fires only on release inside its view and keeps the touch from the root view.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "support/ScreenFixture.h"
#include "support/TestSupport.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Window.h"

using namespace ui;
using namespace std::chrono_literals;

namespace {

using Gestures = testsupport::ScreenFixture;

}  // namespace

TEST_F(Gestures, LongPressBeginsOnceAfterItsDurationAndCancelsTheButtonTap) {
    auto* button = new Button(root);
    button->setFrame(Rect{100, 100, 50, 50});
    int taps = 0;
    button->addTouchUpInside([&] { ++taps; });
    std::vector<GestureState> states;
    auto* press = new LongPressGestureRecognizer([&](GestureRecognizer& g) { states.push_back(g.state()); });
    press->setMinimumPressDuration(0.2);
    press->attachTo(button);

    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(25, 25));
    // With a 0.2 second minimum, 199 ms is one millisecond short, and the next 1 ms lands exactly
    // on 200 ms.
    clock.advance(199ms);
    EXPECT_TRUE(states.empty()) << "not before the minimum duration";
    clock.advance(1ms);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states, std::vector<GestureState>{GestureState::Began});
    EXPECT_FALSE(button->isHighlighted()) << "the button stops tracking the touch";
    clock.advance(300ms);
    EXPECT_EQ(states.size(), 1u) << "holding longer does not begin again";
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(25, 25));
    EXPECT_EQ(states, (std::vector<GestureState>{GestureState::Began, GestureState::Ended}));
    EXPECT_EQ(taps, 0) << "a long press is not a tap";

    // A short press is an ordinary tap and no long press.
    states.clear();
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(25, 25));
    // Waiting past the minimum after the click checks that a released touch leaves no long press
    // pending.
    clock.advance(300ms);
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(states.empty());
}

TEST_F(Gestures, LongPressFailsWhenTheTouchWanders) {
    auto* view = new View(Rect{0, 0, 200, 200}, root);
    int began = 0;
    auto* press = new LongPressGestureRecognizer([&](GestureRecognizer&) { ++began; });
    press->setMinimumPressDuration(0.1);
    press->attachTo(view);
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(20, 20));
    // A 40 point move before the 0.1 second minimum must fail the press.
    QTest::mouseMove(view, QPoint(60, 20));
    clock.advance(250ms);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(60, 20));
    EXPECT_EQ(began, 0);
    EXPECT_EQ(press->state(), GestureState::Failed);
}

TEST_F(Gestures, TapRecognisedOnReleaseInsideAndTakenFromTheViewsBelow) {
    int rootTouches = 0;
    root->setOnTouchesBegan([&] { ++rootTouches; });
    auto* label = new Label("3", root);
    label->setFrame(Rect{10, 10, 40, 20});
    int taps = 0;
    (new TapGestureRecognizer([&](GestureRecognizer&) { ++taps; }))->attachTo(label);

    // Window point (20, 15) is inside the label's frame, which spans x 10 to 50 and y 10 to 30.
    testsupport::tapAt(&window, QPoint(20, 15));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(rootTouches, 0);

    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(5, 5));
    // x 200 is far outside the label's 40 point width.
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(200, 5));
    EXPECT_EQ(taps, 1) << "lifting outside is no tap";
}
