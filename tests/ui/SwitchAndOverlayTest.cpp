// The switch, the window that stands over the app's alerts, and the pasteboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "platform/Pasteboard.h"
#include "support/ScreenFixture.h"
#include "support/TestSupport.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/OverlayWindow.h"
#include "ui/Switch.h"
#include "ui/Toast.h"

namespace {

using testsupport::ScreenFixture;

// Returns the widget's centre in the coordinates of its top-level window, which is the point form
// that tapAt takes.
QPoint centreOf(QWidget* widget) {
    return widget->mapTo(widget->window(), widget->rect().center());
}

TEST_F(ScreenFixture, SwitchTurnsOnATapAndTellsItsActionsWithItsTag) {
    auto* toggle = new ui::Switch(root);
    toggle->setFrame(ui::Rect{100, 100, ui::Switch::kSize.width, ui::Switch::kSize.height});
    toggle->setTag(2);
    toggle->show();
    std::vector<std::pair<int, bool>> seen;
    toggle->addValueChanged([&](ui::Switch& s) { seen.emplace_back(s.tag(), s.isOn()); });
    // Two taps toggle the switch on and then off, and each tap reports tag 2 with the new state.
    testsupport::tapAt(&window, centreOf(toggle));
    testsupport::tapAt(&window, centreOf(toggle));
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{2, true}, {2, false}}));
    // A state set by code changes isOn but calls no value-changed action.
    toggle->setOn(true);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(seen.size(), 2u) << "a state set by the code sends nothing";
}

TEST_F(ScreenFixture, SwitchShowsItsOnTint) {
    auto* toggle = new ui::Switch(root);
    toggle->setOnTintColor(palette::accent);
    toggle->setOn(true);
    toggle->show();
    const QImage on = toggle->grab().toImage();
    EXPECT_EQ(on.pixelColor(6, on.height() / 2), QColor(239, 140, 69)) << "the track left of the knob";
    toggle->setOn(false);
    const QImage off = toggle->grab().toImage();
    EXPECT_EQ(off.pixelColor(off.width() - 6, off.height() / 2), QColor(255, 255, 255));
}

// An alert, then the window above alerts, then a message: the window covers the alert, the message shows over it.
TEST_F(ScreenFixture, OverlayWindowStandsAboveAlertsAndBelowMessages) {
    // With animations off, the alert, overlay and message appear at once, without waiting on
    // transitions.
    ui::setAnimationsEnabled(false);
    ui::AlertView::show("", "提示", {"确定"});
    ASSERT_TRUE(testsupport::waitUntil([] { return !ui::AlertView::visibleAlerts().empty(); }));
    auto* overlay = new ui::OverlayWindow;
    overlay->setBackgroundColor(palette::black.withAlpha(0.5f));
    int taps = 0;
    overlay->setOnTap([&] { ++taps; });
    auto* button = new ui::Button(overlay);
    int pressed = 0;
    button->addTouchUpInside([&] { ++pressed; });
    button->setFrame(ui::Rect{100, 300, 100, 40});
    ASSERT_TRUE(overlay->makeKeyAndVisible());
    EXPECT_EQ(overlay->frame(), (ui::Rect{0, 0, 375, 667}));

    // 187 is the middle of the 375-wide window; y 200 lies above the button, which spans y 300 to
    // 340.
    const QPoint middle(187, 200);
    EXPECT_EQ(window.childAt(middle), overlay) << "the window lies over the alert shown before it";

    ui::AlertView::show("", "再一个提示", {"确定"});
    ui::showMessage("无法连接网络");
    ASSERT_TRUE(testsupport::waitUntil([] { return ui::visibleMessages().size() == 1; }));
    QWidget* top = nullptr;
    // Qt stacks later siblings over earlier ones, so the last visible child in the list is the
    // topmost.
    for (QObject* child : window.children())
        if (auto* w = qobject_cast<QWidget*>(child); w && w->isVisible()) top = w;
    EXPECT_EQ(top->objectName(), "hud") << "a message shows over the window";
    const auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 2u);
    // Child-list order stands for stacking order here, so a lower index means lower on screen.
    EXPECT_LT(window.children().indexOf(alerts.back()), window.children().indexOf(overlay))
        << "an alert shown later still lies under the window";

    // The tap lands inside the button's frame, so the button takes it and the overlay's tap action
    // is not called.
    testsupport::tapAt(&window, centreOf(button));
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(taps, 0) << "a control on the window takes its own tap";
    // (30, 600) is outside the button's frame (x 100 to 200, y 300 to 340), so the tap falls to
    // the overlay itself.
    testsupport::tapAt(&window, QPoint(30, 600));
    EXPECT_EQ(taps, 1);
    overlay->dismiss();
    ui::setAnimationsEnabled(true);
}

TEST_F(ScreenFixture, PasteboardKeepsTheLastText) {
    // The second setString replaces the first, so only the last text is read back.
    platform::Pasteboard::general().setString("02566880000");
    EXPECT_EQ(platform::Pasteboard::general().string(), "02566880000");
    platform::Pasteboard::general().setString("目的码");
    EXPECT_EQ(platform::Pasteboard::general().string(), "目的码");
}

}  // namespace
