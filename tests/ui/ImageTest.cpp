/*
 * Tests how ui::Image finds and decodes pictures. Every literal name that the app's sources pass
 * to Image::named must resolve to a file. A name resolves with or without its @2x scale and its
 * extension, and its size in points is half the pixmap's width. Decoding, from bytes or from a
 * file path, goes by content and not by the file's name: it yields the first frame of an
 * animation, and a null image for text, empty, cut-short or oversized data, a folder or a missing
 * path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <QBuffer>
#include <QFile>
#include <QImage>

#include "ui/Image.h"

namespace {

// Every image name written as a literal in the app's sources: Image::named("...").
std::set<std::string> namesInSources() {
    std::set<std::string> names;
    // Captures the quoted text of Image::named("...") with any whitespace inside the parentheses;
    // names built at run time or holding a quote are not found.
    const std::regex literal(R"re(Image::named\(\s*"([^"]+)"\s*\))re");
    for (auto& entry :
         std::filesystem::recursive_directory_iterator(std::filesystem::path(KELANG_SOURCE_DIR) / "src")) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        // The set keeps each name once, however many files ask for it.
        for (std::sregex_iterator it(s.begin(), s.end(), literal), end; it != end; ++it) names.insert((*it)[1]);
    }
    return names;
}

}  // namespace

TEST(Image, EveryNameTheSourcesAskForResolves) {
    const auto names = namesInSources();
    for (const auto& name : names) EXPECT_FALSE(ui::Image::pathFor(name).empty()) << "no image for \"" << name << "\"";
}

TEST(Image, NamesResolveWithOrWithoutScaleAndExtension) {
    for (const char* name : {"tab_icon_dial_unchecked@2x", "tab_icon_dial_unchecked", "tab_icon_dial_unchecked.png",
                             "tab_icon_dial_unchecked@2x.png", "设置成功@2x_03", "dial_#_default"}) {
        const ui::Image image = ui::Image::named(name);
        EXPECT_FALSE(image.isNull()) << name;
        EXPECT_GT(image.size().width, 0) << name;
    }
    EXPECT_TRUE(ui::Image::named("no such image").isNull());
    // A @2x pixmap 60 pixels wide, for example, reports 30 points.
    EXPECT_EQ(ui::Image::named("tab_icon_dial_unchecked@2x").size().width,
              ui::Image::named("tab_icon_dial_unchecked@2x").pixmap().width() / 2.0)
        << "images are drawn at twice their point size";
}

namespace {

// Encodes into memory through a QBuffer, so no file is involved.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage filled(QColor color, int w = 40, int h = 30) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// A JPEG whose header claims 20,000 x 20,000 pixels: the decoder would need 1.6 GB for it.
QByteArray hugeJpeg() {
    QByteArray bytes = encoded(filled(Qt::red), "JPEG");
    const qsizetype frame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    // 20000 is written big-endian, high byte 78 then low byte 32, into the two 16-bit fields five
    // and seven bytes past the 0xFFC0 frame marker, which hold the height and width of a baseline
    // JPEG frame.
    for (qsizetype at : {frame + 5, frame + 7}) {
        bytes[at] = static_cast<char>(20000 >> 8);
        bytes[at + 1] = static_cast<char>(20000 & 255);
    }
    return bytes;
}

// Two frames of one pixel: red, then blue.
QByteArray animatedGif() {
    return QByteArray::fromHex(
        "47494638396101000100810000"
        "ff00000000ff000000000000"
        "21ff0b4e45545343415045322e300301000000"
        "21f904000a0000002c00000000010001000002024401"
        "00"
        "21f904000a0000002c0000000001000100000202"
        "4c01"
        "00"
        "3b");
}

}  // namespace

TEST(Image, DecodesByContentAndRefusesWhatIsNoWholePicture) {
    // Both use the default 40 x 30 size; hugeJpeg starts from the same red JPEG.
    const QByteArray jpeg = encoded(filled(Qt::red), "JPEG"), png = encoded(filled(Qt::green), "PNG");
    struct Case {
        const char* what;
        QByteArray bytes;
        QColor firstPixel;  // invalid: refused
    };
    const Case cases[] = {
        {"JPEG", jpeg, Qt::red},
        {"PNG", png, Qt::green},
        {"not an image", "hello, this is text", {}},
        {"empty", {}, {}},
        {"JPEG cut short", jpeg.left(jpeg.size() / 2), {}},
        {"PNG cut short", png.left(png.size() / 2), {}},
        {"20000 x 20000", hugeJpeg(), {}},
        {"animated: the first frame", animatedGif(), Qt::red},
    };
    const auto dir = std::filesystem::temp_directory_path() / "decode";
    std::filesystem::create_directories(dir);
    for (const Case& c : cases) {
        // The file's name says PNG whatever it holds.
        const auto path = dir / "headImage.png";
        QFile file(QString::fromStdString(path.string()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        // Both overloads, from bytes and from a path, must agree with the case.
        for (const QImage& image : {ui::Image::decode(c.bytes), ui::Image::decode(path)}) {
            EXPECT_EQ(image.isNull(), !c.firstPixel.isValid()) << c.what;
            if (!image.isNull() && c.firstPixel.isValid()) {
                const QColor got = image.pixelColor(0, 0);
                // JPEG is lossy, so each channel may be up to 8 away from the expected value.
                EXPECT_NEAR(got.red(), c.firstPixel.red(), 8) << c.what;
                EXPECT_NEAR(got.green(), c.firstPixel.green(), 8) << c.what;
                EXPECT_NEAR(got.blue(), c.firstPixel.blue(), 8) << c.what;
            }
        }
    }
    EXPECT_TRUE(ui::Image::decode(dir).isNull()) << "a folder";
    EXPECT_TRUE(ui::Image::decode(dir / "absent").isNull());
}
