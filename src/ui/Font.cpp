#include "ui/Font.h"

#include <QFontMetricsF>
#include <cmath>

namespace ui {

const char* appFontFamily() {
    return "WenQuanYi Micro Hei";
}

QFont Font::toQFont() const {
    QFont f(appFontFamily());
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    f.setBold(bold);
    return f;
}

double Font::lineHeight() const {
    return QFontMetricsF(toQFont()).height();
}

}  // namespace ui
