#pragma once
// Conversions between the ui layer's plain types and Qt's.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QRectF>

#include "common/Color.h"
#include "ui/Geometry.h"

namespace ui {

inline QColor toQColor(const Color& c) {
    QColor q;
    q.setRgbF(c.red, c.green, c.blue, c.alpha);
    return q;
}

inline QRectF toQRectF(const Rect& r) {
    return QRectF(r.x, r.y, r.width, r.height);
}
inline Rect fromQRectF(const QRectF& r) {
    return Rect{r.x(), r.y(), r.width(), r.height()};
}

// Widget geometry in whole pixels: edges are rounded, so adjacent frames stay adjacent.
QRect toPixelRect(const Rect& r);

}  // namespace ui
