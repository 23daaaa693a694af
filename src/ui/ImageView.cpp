/*
 * Draws one image inside the view's frame according to a content mode, with an extra scale about
 * the centre. Each setter stores its value and asks for a repaint. drawContent does all the
 * drawing and is public, so it can be handed another painter; paintEvent calls it only while
 * drawnBy() is unset.
 */
#include "ui/ImageView.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

ImageView::ImageView(QWidget* parent) : View(parent) {}

ImageView::ImageView(const Image& image, QWidget* parent) : View(parent), image_(image) {
    const Size s = image.size();
    // The frame takes the image's own size, at the origin of the parent.
    setFrame(Rect{0, 0, s.width, s.height});
}

void ImageView::setImage(const Image& image) {
    image_ = image;
    setNeedsDisplay();
}

void ImageView::setContentMode(ContentMode mode) {
    mode_ = mode;
    setNeedsDisplay();
}

void ImageView::setScaleTransform(double sx, double sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    setNeedsDisplay();
}

void ImageView::paintEvent(QPaintEvent*) {
    if (drawnBy()) return;
    QPainter painter(this);
    drawContent(painter);
}

void ImageView::drawContent(QPainter& painter) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds(rect());
    if (cornerRadius() > 0) {
        QPainterPath clip;
        clip.addRoundedRect(bounds, cornerRadius(), cornerRadius());
        painter.setClipPath(clip, Qt::IntersectClip);
    }
    paintFill(painter);

    const Size s = image_.size();
    QRectF target = bounds;
    if (mode_ == ContentMode::Center) {
        // Center keeps the image at its own size, even when it is larger than the bounds.
        target = QRectF(bounds.center().x() - s.width / 2, bounds.center().y() - s.height / 2, s.width, s.height);
    } else if (mode_ != ContentMode::ScaleToFill && s.width > 0 && s.height > 0) {
        const double fx = bounds.width() / s.width, fy = bounds.height() / s.height;
        // Example: bounds 200x100 and an image 50x50 give fx 4 and fy 2. Aspect fit uses 2, giving
        // 100x100 with the whole image in sight. Aspect fill uses 4, giving 200x200 that overflows
        // top and bottom. A zero-sized image keeps target equal to the bounds.
        const double f = mode_ == ContentMode::ScaleAspectFit ? std::min(fx, fy) : std::max(fx, fy);
        target = QRectF(0, 0, s.width * f, s.height * f);
        target.moveCenter(bounds.center());
    }
    // Translating to the centre, scaling and translating back scales about the centre, so -1
    // mirrors in place; the scale applies on top of the content mode's target.
    painter.translate(bounds.center());
    painter.scale(scaleX_, scaleY_);
    painter.translate(-bounds.center());
    if (!image_.isNull()) painter.drawPixmap(target, image_.pixmap(), QRectF(image_.pixmap().rect()));
    // Restoring before the border drops both clip and scale, so the border is drawn unclipped and
    // unscaled.
    painter.restore();
    painter.save();
    paintBorder(painter);
    painter.restore();
}

}  // namespace ui
