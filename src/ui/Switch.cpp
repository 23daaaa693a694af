/*
 * Keeps an on state, a tint and a list of value-changed actions. A left-button release inside the
 * switch toggles it and runs the actions; setOn alone runs none. Painting draws a rounded track,
 * filled with the tint when on or white with a border when off, and a knob at the matching end.
 */
#include "ui/Switch.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/Qt.h"

namespace ui {
namespace {

constexpr double kKnobInset = 2;
constexpr Color kOffBorder = Color::rgb(229, 229, 234);

}  // namespace

Switch::Switch(QWidget* parent) : View(parent) {
    setFrame(Rect{0, 0, kSize.width, kSize.height});
}

void Switch::setOn(bool on) {
    // An unchanged value causes no repaint.
    if (on == on_) return;
    on_ = on;
    update();
}

void Switch::setOnTintColor(Color color) {
    onTint_ = color;
    update();
}

void Switch::addValueChanged(std::function<void(Switch&)> action) {
    valueChanged_.push_back(std::move(action));
}

void Switch::toggle() {
    setOn(!on_);
    // A copy: an action may drop the switch's row (and the switch) while they run.
    const auto actions = valueChanged_;
    // The guard tracks the switch being deleted between actions; once it is gone, the remaining
    // actions are skipped.
    QPointer<Switch> self(this);
    for (const auto& action : actions) {
        if (!self) return;
        action(*this);
    }
}

void Switch::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void Switch::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) toggle();
}

void Switch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A radius of half the height makes the track's ends full semicircles.
    const double radius = track.height() / 2;
    QPainterPath path;
    path.addRoundedRect(track, radius, radius);
    if (on_) {
        p.fillPath(path, toQColor(onTint_));
    } else {
        p.fillPath(path, toQColor(palette::white));
        p.setPen(QPen(toQColor(kOffBorder), 1.5));
        p.drawPath(path);
    }
    const double side = track.height() - 2 * kKnobInset;
    // The knob sits kKnobInset from the right end when on and from the left end when off.
    const double x = on_ ? track.right() - kKnobInset - side : track.left() + kKnobInset;
    const QRectF knob(x, track.top() + kKnobInset, side, side);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    // A faint copy of the knob one point lower is drawn first as its shadow.
    p.drawEllipse(knob.translated(0, 1));
    p.setBrush(toQColor(palette::white));
    p.setPen(QPen(QColor(0, 0, 0, 25), 0.5));
    p.drawEllipse(knob);
}

}  // namespace ui
