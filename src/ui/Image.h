#pragma once
// Images by name from the resources folder. A name may be written with or without a trailing "@2x" and ".png";
// the file is images/<name without them>.png, drawn at twice the point size.

#include <string>
#include <string_view>
#include <vector>

#include <QPixmap>

#include "common/Color.h"
#include "ui/Geometry.h"

namespace ui {

class Image {
public:
    Image() = default;
    explicit Image(QPixmap pixmap) : pixmap_(std::move(pixmap)) {}

    // The named image; a null image (and a diagnostic line) when no file carries the name.
    static Image named(std::string_view name);
    // A size-by-size image filled with one colour (e.g. a bar background).
    static Image filled(Color color, Size size);
    // The file that carries the name, or an empty path.
    static std::string pathFor(std::string_view name);
    // Every name asked for since start-up, resolved or not (tests check that all resolve).
    static std::vector<std::string> requestedNames();

    bool isNull() const { return pixmap_.isNull(); }
    // Size in points.
    Size size() const;
    const QPixmap& pixmap() const { return pixmap_; }

private:
    QPixmap pixmap_;
};

}  // namespace ui
