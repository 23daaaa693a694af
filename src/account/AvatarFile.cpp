/*
 * Keeps the user's picture in one file in the documents folder. read decodes that file on a global
 * queue and hands the result to its callback on the main queue. save flattens the picture onto
 * white, encodes it as JPEG at quality 50 and writes the bytes atomically on a global queue, then
 * reports on the main queue whether the write happened.
 */
#include "account/AvatarFile.h"

#include <QBuffer>
#include <QPainter>

#include "platform/AtomicFile.h"
#include "platform/Dispatch.h"
#include "platform/Folders.h"

namespace account::avatar {

namespace {
constexpr const char* kFileName = "headImage.png";
constexpr int kQuality = 50;
}  // namespace

std::filesystem::path path() {
    return platform::folders::documents() / kFileName;
}

void read(std::function<void(const ui::Image& picture)> show) {
    dispatch::global_async([show = std::move(show)] {
        QImage picture = ui::Image::decode(path());
        // A picture that fails to decode, such as when no file has been saved yet, reaches the
        // callback as an empty ui::Image, which callers replace with a default picture.
        dispatch::main_async([show, picture] { show(picture.isNull() ? ui::Image() : ui::Image(picture)); });
    });
}

QByteArray encode(const QImage& picture) {
    if (picture.isNull()) return {};
    // RGB32 has no alpha. Filling with white and then painting the picture over it turns
    // transparent pixels white, because JPEG keeps no transparency.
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
        // An empty encoding counts as a failure and the file is never touched, so the old picture
        // stays.
        const bool written = !bytes.isEmpty() &&
                             platform::writeFileAtomically(path(), std::string_view(bytes.constData(), bytes.size()));
        dispatch::main_async([done, written] { done(written); });
    });
}

}  // namespace account::avatar
