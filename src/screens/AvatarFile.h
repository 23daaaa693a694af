#pragma once
// The user's picture: "headImage.png" in Documents, one file for the whole app whatever account is logged in. It
// holds JPEG data whatever its name says, so it is read by its content. The "我" tab, the personal-data screen and
// the login screen show it; the personal-data screen writes it.

#include <filesystem>
#include <functional>

#include <QByteArray>
#include <QImage>

#include "ui/Image.h"

namespace account::avatar {

std::filesystem::path path();

// Hands `show` the picture on the main thread: a null image when there is no file or it cannot be read (the caller
// shows its default image). The last picture read stays decoded: while the file is the one it came from (same file,
// size and change times) `show` gets it at once; otherwise the file is read and decoded on a global queue and
// `show` runs once that is done. Main thread.
void read(std::function<void(const ui::Image& picture)> show);

// What the file holds for `picture`: the picture on white (a transparent one has nothing behind it), as JPEG at
// quality 0.5. Empty when it cannot be encoded. Any thread.
QByteArray encode(const QImage& picture);

// Encodes and writes the file on a global queue; the new file replaces the old one in one rename, so a failed write
// leaves the old picture in place. `done` learns on the main thread whether the new one was written; by then the
// readers get the new picture without reading the file again.
void save(QImage picture, std::function<void(bool written)> done);

}  // namespace account::avatar
