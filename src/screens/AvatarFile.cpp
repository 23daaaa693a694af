#include "screens/AvatarFile.h"

#include <sys/stat.h>

#include <QBuffer>
#include <QPainter>

#include <optional>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/Dispatch.h"
#include "platform/Folders.h"

namespace account::avatar {

namespace {
constexpr const char* kFileName = "headImage.png";
constexpr int kQuality = 50;

// What tells one file from another at a path: a new file (the atomic save renames one over it) has another inode,
// and a file rewritten in place has other change times or another size.
struct Stamp {
    std::string path;
    bool regular = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modified = 0, changed = 0;  // nanoseconds

    bool operator==(const Stamp&) const = default;
};

Stamp stampOf(const std::filesystem::path& file) {
    Stamp stamp{file.string()};
    struct stat info {};
    if (::stat(stamp.path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return stamp;
    stamp.regular = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modified = info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
    stamp.changed = info.st_ctim.tv_sec * 1000000000LL + info.st_ctim.tv_nsec;
    return stamp;
}

// The picture last decoded and the file it came from (main thread only). A stamp taken before its file was read
// can only be older than the content, so a later change of the file always makes the two differ.
struct Decoded {
    Stamp stamp;
    ui::Image picture;
};

std::optional<Decoded>& decoded() {
    static std::optional<Decoded> last;
    return last;
}

void remember(Stamp stamp, const QImage& picture, const std::function<void(const ui::Image&)>& show = {}) {
    ui::Image image = picture.isNull() ? ui::Image() : ui::Image(picture);
    decoded() = Decoded{std::move(stamp), image};
    if (show) show(image);
}

}  // namespace

std::filesystem::path path() {
    return platform::folders::documents() / kFileName;
}

void read(std::function<void(const ui::Image& picture)> show) {
    dispatch::assert_main_thread("account::avatar::read");
    const std::filesystem::path file = path();
    Stamp stamp = stampOf(file);
    if (decoded() && decoded()->stamp == stamp) return show(decoded()->picture);
    if (!stamp.regular) return remember(std::move(stamp), QImage(), show);
    dispatch::global_async([show = std::move(show), file, stamp = std::move(stamp)] {
        QImage picture = ui::Image::decode(file);
        dispatch::main_async([show, stamp, picture] { remember(stamp, picture, show); });
    });
}

QByteArray encode(const QImage& picture) {
    if (picture.isNull()) return {};
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, picture);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!flat.save(&buffer, "JPEG", kQuality)) return {};
    return bytes;
}

void save(QImage picture, std::function<void(bool written)> done) {
    dispatch::global_async([picture = std::move(picture), done = std::move(done)] {
        const QByteArray bytes = encode(picture);
        const std::filesystem::path file = path();
        const bool written =
            !bytes.isEmpty() && platform::writeFileAtomically(file, std::string_view(bytes.constData(), bytes.size()));
        if (!written) return dispatch::main_async([done] { done(false); });
        // The readers get what the file now holds, decoded from the bytes just written.
        QImage stored = ui::Image::decode(bytes);
        dispatch::main_async([done, stamp = stampOf(file), stored] {
            remember(stamp, stored);
            done(true);
        });
    });
}

}  // namespace account::avatar
