#pragma once
// Images by name from the resources folder. A name may be written with or without a trailing "@2x" and ".png";
// the file is images/<name without them>.png, drawn at twice the point size. Images also come from any file or from
// bytes, decoded by their content.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QPixmap>

#include "common/Color.h"
#include "ui/Geometry.h"

namespace ui {

class Image {
public:
    Image() = default;
    explicit Image(QPixmap pixmap) : pixmap_(std::move(pixmap)) {}
    // Main thread, like every pixmap.
    explicit Image(const QImage& image);

    // Decodes a file or bytes by their content, whatever a file's name says: the first frame of an animated image,
    // one pixel a point. A null image when the content is no image, is cut short, or would take more memory than
    // the decoder allows (a picture of tens of thousands of pixels a side). Any thread.
    static QImage decode(const std::filesystem::path& path);
    static QImage decode(const QByteArray& data);
    // The same, as an image to show (main thread).
    static Image fromFile(const std::filesystem::path& path);
    static Image fromData(const QByteArray& data);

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
