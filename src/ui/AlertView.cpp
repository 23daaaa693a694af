/*
 * Builds an alert as an overlay that covers the key window, with a centred box whose labels and
 * buttons are laid out once, when the alert is shown. show hops to the main thread and creates the
 * alert there; showOnKeyWindow lays it out and fades it in. Every press, by a tap or a key, goes
 * through pressButton, which marks the alert dismissed, hides it, schedules its deletion and then
 * calls the handler.
 */
#include "ui/AlertView.h"
#include "common/Palette.h"

#include <QKeyEvent>
#include <QPointer>

#include "platform/Dispatch.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace ui {
namespace {

constexpr double kBoxWidth = 270;
constexpr double kMargin = 16;
constexpr double kButtonHeight = 44;
constexpr double kLine = 0.5;

Label* textLabel(View* box, const std::string& text, const Font& font, double y) {
    auto* label = new Label(text, box);
    label->setFont(font);
    label->setNumberOfLines(0);
    label->setTextAlignment(TextAlignment::Center);
    const double width = kBoxWidth - 2 * kMargin;
    // The height bound is large, so the measured height covers all of the label's wrapped lines.
    const Size fits = label->sizeThatFits(Size{width, 10000});
    label->setFrame(Rect{kMargin, y, width, fits.height});
    return label;
}

}  // namespace

AlertView::AlertView(std::string title, std::string message, std::vector<std::string> buttons, Handler handler)
    : title_(std::move(title)),
      message_(std::move(message)),
      buttonTitles_(std::move(buttons)),
      handler_(std::move(handler)) {
    setObjectName("alert");
    setBackgroundColor(palette::dimming);
}

void AlertView::layoutBox(Size window) {
    setFrame(Rect{0, 0, window.width, window.height});
    box_ = new View(this);
    box_->setBackgroundColor(palette::alertBox);
    box_->setCornerRadius(13);

    // The texts stack down from 20. With a title 22 high and a message 16 high, y goes 20 → 46 →
    // 62, and then to 82 for the top of the buttons; two buttons make the box 82 + 44 = 126 high.
    double y = kMargin + 4;
    if (!title_.empty()) y = textLabel(box_, title_, Font::boldSystem(17), y)->frame().maxY() + 4;
    if (!message_.empty()) y = textLabel(box_, message_, Font::system(13), y)->frame().maxY();
    y += kMargin + 4;

    const bool sideBySide = buttonTitles_.size() == 2;
    const int n = static_cast<int>(buttonTitles_.size());
    for (int i = 0; i < n; ++i) {
        const double width = sideBySide ? kBoxWidth / 2 : kBoxWidth;
        const double x = sideBySide ? i * width : 0;
        const double top = sideBySide ? y : y + i * kButtonHeight;
        (new View(Rect{0, top, kBoxWidth, kLine}, box_))->setBackgroundColor(palette::alertLine);
        if (sideBySide && i == 1)
            (new View(Rect{x, top, kLine, kButtonHeight}, box_))->setBackgroundColor(palette::alertLine);
        auto* button = new Button(box_);
        button->setObjectName("alertButton");
        button->setFrame(Rect{x, top + kLine, width, kButtonHeight - kLine});
        button->setTitle(buttonTitles_[i]);
        button->setTitleColor(palette::systemBlue);
        button->setTitleColor(palette::systemBlue.withAlpha(0.4f), ControlState::Highlighted);
        // The only button, or the last of several, is set in bold.
        button->setTitleFont(n == 1 || i == n - 1 ? Font::boldSystem(17) : Font::system(17));
        button->addTouchUpInside([this, i] { pressButton(i); });
    }
    const double buttonsHeight = n == 0 ? 0 : (sideBySide ? 1 : n) * kButtonHeight;
    const double height = y + buttonsHeight;
    box_->setFrame(Rect{(window.width - kBoxWidth) / 2, (window.height - height) / 2, kBoxWidth, height});
}

void AlertView::show(std::string title, std::string message, std::vector<std::string> buttons, Handler handler) {
    // The arguments are copied into the task, so callers on any thread may let theirs go.
    dispatch::main_async([=] { (new AlertView(title, message, buttons, handler))->showOnKeyWindow(); });
}

void AlertView::showOnKeyWindow() {
    dispatch::assert_main_thread("AlertView::showOnKeyWindow");
    Window* window = Window::keyWindow();
    // Without a key window the alert is never shown and deletes itself, and its handler is never
    // called.
    if (!window) {
        deleteLater();
        return;
    }
    layoutBox(window->size());
    window->addOverlay(this);
    setAlpha(0);
    animate(0.2, [this] { setAlpha(1); });
}

Rect AlertView::boxFrame() const {
    return box_ ? box_->frame() : Rect{};
}

void AlertView::pressButton(int index) {
    if (dismissed_ || index < 0 || index >= static_cast<int>(buttonTitles_.size())) return;
    dismissed_ = true;
    // The handler is moved out before deletion is scheduled. deleteLater deletes only once control
    // returns to the event loop, so the handler still runs while the alert exists.
    Handler handler = std::move(handler_);
    setUserInteractionEnabled(false);
    setAlpha(0);
    deleteLater();
    if (handler) handler(index);
}

void AlertView::keyPressEvent(QKeyEvent* event) {
    event->accept();
    if (event->isAutoRepeat() || buttonTitles_.empty()) return;  // a key held down presses once
    if (event->key() == Qt::Key_Escape)
        pressButton(0);
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        pressButton(static_cast<int>(buttonTitles_.size()) - 1);
}

std::vector<AlertView*> AlertView::visibleAlerts() {
    std::vector<AlertView*> out;
    if (Window* w = Window::keyWindow())
        for (auto* alert : w->findChildren<AlertView*>("alert", Qt::FindDirectChildrenOnly))
            if (!alert->dismissed_) out.push_back(alert);
    return out;
}

}  // namespace ui
