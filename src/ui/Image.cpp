#include "ui/Image.h"

#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <filesystem>
#include <mutex>
#include <set>

#include "platform/Log.h"
#include "platform/Settings.h"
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

}  // namespace

std::string Image::pathFor(std::string_view name) {
    if (name.empty()) return {};
    const std::filesystem::path dir =
        std::filesystem::path(platform::Settings::value(platform::Setting::ResourcesDir)) / "images";
    const auto path = dir / (fileStem(name) + ".png");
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

    const std::string path = pathFor(name);
    QPixmap pixmap;
    if (path.empty() || !pixmap.load(QString::fromStdString(path))) {
        platform::log("图片不存在: " + std::string(name));
        return Image();
    }
    pixmap.setDevicePixelRatio(2.0);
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
