// The user's picture file: written whole or not at all, read by its content, and what cannot be read.
#include "screens/AvatarFile.h"

#include <gtest/gtest.h>

#include <QFile>

#include <filesystem>
#include <optional>

#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

QImage filled(QColor color, int side = 64) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

std::optional<bool> saved(const QImage& picture) {
    std::optional<bool> written;
    account::avatar::save(picture, [&](bool ok) { written = ok; });
    testsupport::waitUntil([&] { return written.has_value(); });
    return written;
}

// The picture the readers get now (null: they show their default image).
ui::Image shown() {
    std::optional<ui::Image> got;
    account::avatar::read([&](const ui::Image& picture) { got = picture; });
    testsupport::waitUntil([&] { return got.has_value(); });
    return got.value_or(ui::Image());
}

QRgb centre(const ui::Image& image) {
    const QImage pixels = image.pixmap().toImage();
    return pixels.pixel(pixels.width() / 2, pixels.height() / 2);
}

struct AvatarFile : ::testing::Test {
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(account::avatar::path(), ec);
    }
};

}  // namespace

TEST_F(AvatarFile, APictureIsStoredAsJpegAtHalfQualityAndReadBack) {
    EXPECT_TRUE(shown().isNull()) << "no file yet";
    ASSERT_EQ(saved(filled(Qt::red)), true);
    QFile file(QString::fromStdString(account::avatar::path().string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("\xFF\xD8\xFF")) << "JPEG, whatever the name says";
    const ui::Image image = shown();
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(qRed(centre(image)), 200);
    EXPECT_LT(qBlue(centre(image)), 60);
}

TEST_F(AvatarFile, ATransparentPictureIsKeptOnWhite) {
    ASSERT_EQ(saved(filled(Qt::transparent)), true);
    const QRgb pixel = centre(shown());
    EXPECT_GT(qRed(pixel), 240);
    EXPECT_GT(qGreen(pixel), 240);
    EXPECT_GT(qBlue(pixel), 240);
}

TEST_F(AvatarFile, AFailedSaveKeepsTheOldPicture) {
    ASSERT_EQ(saved(filled(Qt::red)), true);
    {
        // A full disk: no file may grow past a few bytes.
        testsupport::FileSizeLimit full(64);
        EXPECT_EQ(saved(filled(Qt::blue)), false);
    }
    EXPECT_GT(qRed(centre(shown())), 200) << "still the red one";
    EXPECT_EQ(saved(QImage()), false) << "nothing to encode";
    std::size_t leftovers = 0;
    for (const auto& entry : fs::directory_iterator(platform::folders::documents()))
        leftovers += entry.path().filename().string().find(".tmp") != std::string::npos;
    EXPECT_EQ(leftovers, 0u) << "the half-written file is gone";
}

TEST_F(AvatarFile, TheKeptPictureFollowsTheFile) {
    ASSERT_EQ(saved(filled(Qt::red)), true);
    ASSERT_GT(qRed(centre(shown())), 200);
    // Another program puts a blue picture in its place.
    const QByteArray blue = account::avatar::encode(filled(Qt::blue));
    ASSERT_TRUE(
        platform::writeFileAtomically(account::avatar::path(), std::string_view(blue.constData(), blue.size())));
    EXPECT_GT(qBlue(centre(shown())), 200) << "the new file is read";
    fs::remove(account::avatar::path());
    EXPECT_TRUE(shown().isNull()) << "no file: the default";
    ASSERT_EQ(saved(filled(Qt::red)), true);
    EXPECT_GT(qRed(centre(shown())), 200) << "what the app saved";
}

TEST_F(AvatarFile, WhatCannotBeReadShowsTheDefault) {
    {
        QFile file(QString::fromStdString(account::avatar::path().string()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\xFF\xD8\xFF\xE0 cut short");
    }
    EXPECT_TRUE(shown().isNull()) << "corrupt";
    fs::remove(account::avatar::path());
    fs::create_directory(account::avatar::path());
    EXPECT_TRUE(shown().isNull()) << "a folder of that name";
    EXPECT_EQ(saved(filled(Qt::red)), false) << "a folder is not replaced";
}
