/*
 * Draws and runs a push button whose title, title colour, image and background image can each be
 * set per control state. The state comes from three flags (enabled, highlighted and selected), and
 * each getter picks the value set for the current state through lookup, falling back to the normal
 * one. A mouse press sets the highlight, moves keep it in step with the pointer, and a left
 * release inside the bounds runs the touch-up-inside actions.
 */
#include "ui/Button.h"
#include "common/Palette.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "common/VisibleText.h"
#include "ui/Qt.h"

namespace ui {

Button::Button(QWidget* parent) : View(parent) {
    // The normal title colour starts as white, so a button with no colours set draws a white
    // title.
    titleColors_[0] = palette::white;
}

template <typename T>
const T* Button::lookup(const std::array<std::optional<T>, 4>& values) const {
    const auto& own = values[static_cast<size_t>(state())];
    if (own) return &*own;
    // A selected button pressed looks selected; everything else falls back to normal.
    if (highlighted_ && selected_ && values[2]) return &*values[2];
    return values[0] ? &*values[0] : nullptr;
}

ControlState Button::state() const {
    // Disabled wins over pressed, and pressed wins over selected.
    if (!enabled_) return ControlState::Disabled;
    if (highlighted_) return ControlState::Highlighted;
    if (selected_) return ControlState::Selected;
    return ControlState::Normal;
}

void Button::setTitle(const std::string& title, ControlState state) {
    titles_[static_cast<size_t>(state)] = text::visiblePart(title);  // a title from outside may run to megabytes
    update();
}

void Button::setTitleColor(Color color, ControlState state) {
    titleColors_[static_cast<size_t>(state)] = color;
    update();
}

void Button::setImage(const Image& image, ControlState state) {
    images_[static_cast<size_t>(state)] = image;
    update();
}

void Button::setBackgroundImage(const Image& image, ControlState state) {
    backgrounds_[static_cast<size_t>(state)] = image;
    update();
}

void Button::setTitleFont(const Font& font) {
    font_ = font;
    update();
}

void Button::setImageEdgeInsets(EdgeInsets insets) {
    imageInsets_ = insets;
    update();
}

void Button::setTitleEdgeInsets(EdgeInsets insets) {
    titleInsets_ = insets;
    update();
}

std::string Button::currentTitle() const {
    const auto* t = lookup(titles_);
    return t ? *t : std::string();
}

Color Button::currentTitleColor() const {
    const auto* c = lookup(titleColors_);
    return c ? *c : palette::white;
}

Image Button::currentImage() const {
    const auto* i = lookup(images_);
    return i ? *i : Image();
}

Image Button::currentBackgroundImage() const {
    const auto* i = lookup(backgrounds_);
    return i ? *i : Image();
}

void Button::setSelected(bool selected) {
    selected_ = selected;
    update();
}

void Button::setEnabled(bool enabled) {
    enabled_ = enabled;
    // A button disabled mid-press loses its highlight, so it does not look pressed when it is
    // enabled again.
    if (!enabled) highlighted_ = false;
    update();
}

void Button::addTouchUpInside(std::function<void()> action) {
    touchUpInside_.push_back(std::move(action));
}

void Button::addTouchDown(std::function<void()> action) {
    touchDown_.push_back(std::move(action));
}

void Button::sendTouchUpInside() {
    auto actions = touchUpInside_;  // an action may replace the button's actions or delete the screen
    for (auto& a : actions) a();
}

void Button::mousePressEvent(QMouseEvent* event) {
    // Ignored events pass on to the parent widget.
    if (!enabled_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    highlighted_ = true;
    update();
    // Copied so an action may change the list while it runs.
    auto actions = touchDown_;
    for (auto& a : actions) a();
}

void Button::mouseMoveEvent(QMouseEvent* event) {
    if (!enabled_) return;
    // While the button is pressed, the highlight follows whether the pointer is over it.
    const bool inside = rect().contains(event->position().toPoint());
    if (inside != highlighted_) {
        highlighted_ = inside;
        update();
    }
}

void Button::mouseReleaseEvent(QMouseEvent* event) {
    if (!enabled_ || event->button() != Qt::LeftButton) return;
    const bool inside = rect().contains(event->position().toPoint());
    // The highlight is cleared before the actions run, and a release outside the bounds runs
    // nothing.
    highlighted_ = false;
    update();
    if (inside) sendTouchUpInside();
}

void Button::setRotation(double radians) {
    rotation_ = radians;
    update();
}

void Button::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (rotation_ != 0) {
        painter.translate(width() / 2.0, height() / 2.0);
        // The button turns about its own centre; Qt rotates in degrees, so the radians are
        // converted.
        painter.rotate(rotation_ * 180.0 / M_PI);
        painter.translate(-width() / 2.0, -height() / 2.0);
    }
    paintBackground(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds(rect());
    if (cornerRadius() > 0) painter.setClipPath(backgroundPath());  // images keep to the rounded corners too

    const Image background = currentBackgroundImage();
    if (!background.isNull()) painter.drawPixmap(bounds, background.pixmap(), QRectF(background.pixmap().rect()));

    const Image image = currentImage();
    const std::string fullTitle = currentTitle();
    const std::string_view visibleTitle = text::visiblePart(fullTitle);
    const QString title = QString::fromUtf8(visibleTitle.data(), static_cast<qsizetype>(visibleTitle.size()));
    const QFont font = font_.toQFont();
    const QFontMetricsF metrics(font);
    const Size imageSize = image.size();
    // A title wider than the button is capped to its width and then elided when it is drawn.
    const double titleWidth = title.isEmpty() ? 0 : std::min(metrics.horizontalAdvance(title), bounds.width());
    const double total = imageSize.width + titleWidth;
    // Image and title are centred as a pair: in a 100-wide button with a 20-wide image and a
    // 50-wide title, the image starts at 15 and the title at 35.
    const double left = (bounds.width() - total) / 2;

    if (!image.isNull()) {
        QRectF r(left, (bounds.height() - imageSize.height) / 2, imageSize.width, imageSize.height);
        // Insets move the image by half their difference on each axis while its size stays the
        // same: a left inset of 10 with a right inset of 0 moves it 5 to the right.
        r.translate((imageInsets_.left - imageInsets_.right) / 2, (imageInsets_.top - imageInsets_.bottom) / 2);
        painter.drawPixmap(r, image.pixmap(), QRectF(image.pixmap().rect()));
    }
    if (!title.isEmpty()) {
        QRectF r(left + imageSize.width, 0, titleWidth, bounds.height());
        r.translate((titleInsets_.left - titleInsets_.right) / 2, (titleInsets_.top - titleInsets_.bottom) / 2);
        painter.setFont(font);
        painter.setPen(toQColor(currentTitleColor()));
        painter.drawText(r, Qt::AlignCenter, metrics.elidedText(title, Qt::ElideRight, r.width() + 1));
    }
}

}  // namespace ui
