#include "ui/Image.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <filesystem>
#include <mutex>
#include <set>

#include "platform/Log.h"
#include "platform/ProgramFolders.h"
#include "ui/Qt.h"

namespace ui {
namespace {

std::mutex gMutex;
std::set<std::string>& requested() {
    static std::set<std::string> names;
    return names;
}

std::string fileStem(std::string_view name) {
    std::string stem(name);
    auto dropSuffix = [&stem](std::string_view suffix) {
        if (stem.size() >= suffix.size() && stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0) {
            stem.erase(stem.size() - suffix.size());
            return true;
        }
        return false;
    };
    dropSuffix(".png");
    if (!dropSuffix("@2x")) dropSuffix("@3x");
    return stem;
}

// A JPEG stream ends with its end-of-image marker after the last scan; the decoder fills a picture that is cut short
// in grey and calls it read, so the marker tells a whole picture from a part.
bool jpegComplete(const QByteArray& data) {
    const qsizetype lastScan = data.lastIndexOf(QByteArray("\xFF\xDA", 2));
    return lastScan >= 0 && data.indexOf(QByteArray("\xFF\xD9", 2), lastScan) >= 0;
}

QImage decodeBytes(const QByteArray& data) {
    if (data.isEmpty()) return {};
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    QImage image;
    if (!reader.read(&image)) return {};
    if (reader.format() == "jpeg" && !jpegComplete(data)) return {};
    return image;
}

}  // namespace

Image::Image(const QImage& image) : pixmap_(QPixmap::fromImage(image)) {}

QImage Image::decode(const std::filesystem::path& path) {
    QFile file(QString::fromStdString(path.string()));
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || !file.open(QIODevice::ReadOnly)) return {};
    // The decoder refuses a picture larger than its allocation limit, and a picture's file is not larger than the
    // picture: a file beyond the limit, or whose header says it is no picture or one beyond the limit, is refused
    // before it is read.
    const qint64 largest = static_cast<qint64>(QImageReader::allocationLimit()) << 20;
    if (largest > 0 && file.size() > largest) return {};
    {
        QImageReader header(&file);
        header.setDecideFormatFromContent(true);
        if (!header.canRead()) return {};
        const QSize size = header.size();
        if (largest > 0 && size.isValid() && static_cast<qint64>(size.width()) * size.height() * 4 > largest) return {};
    }
    if (!file.seek(0)) return {};
    return decodeBytes(file.readAll());
}

QImage Image::decode(const QByteArray& data) {
    return decodeBytes(data);
}

Image Image::fromFile(const std::filesystem::path& path) {
    const QImage image = decode(path);
    return image.isNull() ? Image() : Image(image);
}

Image Image::fromData(const QByteArray& data) {
    const QImage image = decode(data);
    return image.isNull() ? Image() : Image(image);
}

std::string Image::pathFor(std::string_view name) {
    if (name.empty()) return {};
    const auto path = platform::programFolders::data() / "images" / (fileStem(name) + ".png");
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) ? path.string() : std::string();
}

Image Image::named(std::string_view name) {
    {
        std::lock_guard lock(gMutex);
        requested().insert(std::string(name));
    }
    static QHash<QString, QPixmap> cache;  // main thread only, like every pixmap
    const QString key = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    if (auto it = cache.find(key); it != cache.end()) return Image(*it);

    // Decoded into an image of its own and handed to the pixmap whole: QPixmap::load would share it with the global
    // pixmap cache, so that setting the ratio copied it, and convert it into a further copy.
    const std::string path = pathFor(name);
    QImage image;
    if (path.empty() || !QImageReader(QString::fromStdString(path)).read(&image)) {
        platform::log("图片不存在: " + std::string(name));
        return Image();
    }
    image.setDevicePixelRatio(2.0);
    const QPixmap pixmap = QPixmap::fromImage(std::move(image));
    cache.insert(key, pixmap);
    return Image(pixmap);
}

Image Image::filled(Color color, Size size) {
    QPixmap pixmap(QSize(static_cast<int>(size.width * 2), static_cast<int>(size.height * 2)));
    pixmap.fill(toQColor(color));
    pixmap.setDevicePixelRatio(2.0);
    return Image(pixmap);
}

std::vector<std::string> Image::requestedNames() {
    std::lock_guard lock(gMutex);
    return {requested().begin(), requested().end()};
}

Size Image::size() const {
    if (pixmap_.isNull()) return {};
    const double ratio = pixmap_.devicePixelRatio();
    return Size{pixmap_.width() / ratio, pixmap_.height() / ratio};
}

}  // namespace ui
