/*
 * Divides the control's width evenly among its titles; taps are mapped to segments and painting is
 * laid out by those same frames. Painting builds the outline, dividers, selected fill and titles
 * in an offscreen image, then draws it over the background. setSelectedSegmentIndex changes the
 * selection without sending the action; tapSegment sends it.
 */
#include "ui/SegmentedControl.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/Qt.h"

namespace ui {

namespace {
constexpr double kCornerRadius = 4;
constexpr double kLineWidth = 1;
}  // namespace

SegmentedControl::SegmentedControl(std::vector<std::string> items, QWidget* parent)
    : View(parent), items_(std::move(items)) {}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    // Any index out of range, −1 included, means no selection.
    selected_ = index >= 0 && index < numberOfSegments() ? index : -1;
    update();
}

void SegmentedControl::setTintColor(Color color) {
    tint_ = color;
    update();
}

Rect SegmentedControl::segmentFrame(int index) const {
    // Segments have equal widths: a 300-point control with 3 items gives 100-point segments at x
    // 0, 100 and 200; with no items the width is 0.
    const double width = items_.empty() ? 0 : frame().width / static_cast<double>(items_.size());
    return Rect{index * width, 0, width, frame().height};
}

void SegmentedControl::tapSegment(int index) {
    // A tap out of range or on the selected segment does nothing and sends no action.
    if (index < 0 || index >= numberOfSegments() || index == selected_) return;
    setSelectedSegmentIndex(index);
    if (onValueChanged) onValueChanged();
}

void SegmentedControl::mousePressEvent(QMouseEvent* event) {
    // Accepting the press makes the release come to this control.
    event->accept();
}

void SegmentedControl::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    // A release outside the control, after the mouse was dragged off it, is no tap.
    if (!rect().contains(p.toPoint())) return;
    for (int i = 0; i < numberOfSegments(); ++i)
        if (segmentFrame(i).contains(Point{p.x(), p.y()})) tapSegment(i);
    event->accept();
}

void SegmentedControl::paintEvent(QPaintEvent*) {
    // Drawn into a layer first, so that the selected title can be cut out of its fill.
    const qreal ratio = devicePixelRatioF();
    // The image is sized in device pixels with its ratio set, so it stays sharp on high-density
    // screens.
    QImage layer(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor tint = toQColor(tint_);
        const QRectF outline =
            QRectF(rect()).adjusted(kLineWidth / 2, kLineWidth / 2, -kLineWidth / 2, -kLineWidth / 2);
        QPainterPath shape;
        shape.addRoundedRect(outline, kCornerRadius, kCornerRadius);
        if (selected_ >= 0) {
            p.save();
            // Clipping to the rounded shape rounds the outer corners of the first and last
            // segments' fill.
            p.setClipPath(shape);
            p.fillRect(toQRectF(segmentFrame(selected_)), tint);
            p.restore();
        }
        p.setPen(QPen(tint, kLineWidth));
        p.drawPath(shape);
        for (int i = 1; i < numberOfSegments(); ++i) {
            const double x = segmentFrame(i).x;
            p.drawLine(QPointF(x, 0), QPointF(x, frame().height));
        }
        p.setFont(font_.toQFont());
        for (int i = 0; i < numberOfSegments(); ++i) {
            const QString title = QString::fromStdString(items_[static_cast<size_t>(i)]);
            if (i == selected_) {
                // DestinationOut erases the layer where the text is drawn; the pen colour only
                // gives opacity, so the selected title becomes a hole in the fill.
                p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
                p.setPen(Qt::black);
            } else {
                // The mode is set back for the other titles, since the selected one may come
                // before them.
                p.setCompositionMode(QPainter::CompositionMode_SourceOver);
                p.setPen(tint);
            }
            p.drawText(toQRectF(segmentFrame(i)), Qt::AlignCenter, title);
        }
    }
    QPainter painter(this);
    paintBackground(painter);
    // The layer goes over the painted background, so the background shows through the cut-out
    // title.
    painter.drawImage(QPointF(0, 0), layer);
}

}  // namespace ui
