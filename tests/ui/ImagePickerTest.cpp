// The picture picker: the file chooser, the edit step's square and what it hands over, and files it cannot read.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

#include <filesystem>

#include "support/MainThreadWatch.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"
#include "ui/Button.h"
#include "ui/ImagePickerController.h"
#include "ui/Toast.h"
#include "ui/Window.h"

using namespace ui;

namespace {

// A 3000 x 2000 picture: red on its left half, blue on its right half.
std::string halvesPicture() {
    // Saved as JPEG at quality 90, the colours come back only near pure red and blue, so the
    // checks below use thresholds above 200.
    QImage image(3000, 2000, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 1500; x < image.width(); ++x) image.setPixel(x, y, qRgb(0, 0, 255));
    const auto path = std::filesystem::temp_directory_path() / "halves.jpg";
    image.save(QString::fromStdString(path.string()), "JPEG", 90);
    return path.string();
}

struct Picker : ::testing::Test {
    testsupport::ManualClock clock;  // the messages' times pass only when the test moves it
    Window window{Size{375, 667}};
    ViewController* root = new ViewController;
    std::vector<std::string> answers;  // what the chooser answers, one each time it is asked
    // Counts the chooser's calls and indexes answers; once past the end of answers, the chooser
    // answers an empty path.
    int asked = 0;
    std::string filterSeen;

    void SetUp() override {
        setAnimationsEnabled(false);
        window.makeKeyAndVisible();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.setRootViewController(root);
        // Replaces the static file chooser hook for every picker in the test; TearDown clears it
        // again so no later test sees this fake.
        ImagePickerController::setFileChooser(
            [this](QWidget*, const std::string&, const std::string& filter, auto answer) {
                filterSeen = filter;
                const std::string path = asked < static_cast<int>(answers.size()) ? answers[asked] : std::string();
                ++asked;
                answer(path);
            });
    }
    void TearDown() override {
        ImagePickerController::setFileChooser({});
        setAnimationsEnabled(true);
    }

    // Returns a QPointer so a test can tell when the picker has been deleted.
    QPointer<ImagePickerController> present(bool editing = true) {
        auto* picker = new ImagePickerController;
        picker->allowsEditing = editing;
        root->presentViewController(picker, false);
        return picker;
    }
};

}  // namespace

TEST_F(Picker, OnlyThePhotoLibraryIsThere) {
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary));
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera));
    for (const char* type : {"*.jpg", "*.png", "*.gif"})
        EXPECT_NE(ImagePickerController::imageFilter().find(type), std::string::npos) << type;
}

TEST_F(Picker, TheSquareMovesOverThePictureAndItsPartComesOutAtMost1024Wide) {
    answers = {halvesPicture()};
    QImage picked;
    auto picker = present();
    picker->didFinishPickingImage = [&](ImagePickerController&, const QImage& image) { picked = image; };
    ASSERT_TRUE(testsupport::waitUntil([&] { return picker->isEditing(); }));
    EXPECT_EQ(filterSeen, ImagePickerController::imageFilter());
    EXPECT_EQ(picker->cropRect(), QRectF(0, 0, 2000, 2000)) << "the largest square, at the left";

    // Moving by (1000, 1000) reaches x 1000, the rightmost start since 1000 + 2000 = 3000, and y
    // stays 0 because the square already fills the 2000 height.
    picker->moveCrop(1000, 1000);
    EXPECT_EQ(picker->cropRect(), QRectF(1000, 0, 2000, 2000)) << "as far right as the picture goes, no lower";
    // Huge moves clamp: leftwards to x 0, then back to x 1000 for the choice below.
    picker->moveCrop(-1e6, 0);
    EXPECT_EQ(picker->cropRect().x(), 0);
    picker->moveCrop(1e6, 0);

    picker->chooseButton()->sendTouchUpInside();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !picked.isNull(); }));
    // The 2000 point square is scaled down to 1024 on each side.
    EXPECT_EQ(picked.size(), QSize(1024, 1024));
    // 500 of the 2000 pixels are red: the first quarter.
    EXPECT_GT(qRed(picked.pixel(100, 512)), 200);
    // Output column 100 comes from about x 1195 of the picture, still red, and column 1000 comes
    // from about x 2953, well into the blue that starts at 1500.
    EXPECT_GT(qBlue(picked.pixel(1000, 512)), 200);
    EXPECT_TRUE(picker) << "the picker stays until its delegate dismisses it";
}

// Wherever the square is dragged to, by fractions of a point too, the part handed over is an exact square.
TEST_F(Picker, ThePartHandedOverIsAnExactSquare) {
    // Odd sizes make halves and fractional moves round; each shorter side is below 1024, so the
    // part keeps its size unscaled.
    for (const QSize size : {QSize(901, 600), QSize(600, 901), QSize(1003, 777)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::green);
        const auto path = std::filesystem::temp_directory_path() / "odd.png";
        ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
        answers = {path.string()};
        // The fixture lives across the loop, so the chooser's count starts over for each size.
        asked = 0;
        QImage picked;
        auto picker = present();
        picker->didFinishPickingImage = [&](ImagePickerController& p, const QImage& chosen) {
            picked = chosen;
            // Dismissing here leaves the root free to present the next size's picker.
            p.dismissViewController(false);
        };
        ASSERT_TRUE(testsupport::waitUntil([&] { return picker->isEditing(); }));
        picker->moveCrop(13.3, 7.7);
        picker->moveCrop(0.37, 0.41);
        picker->chooseButton()->sendTouchUpInside();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !picked.isNull(); }));
        EXPECT_EQ(picked.width(), picked.height());
        EXPECT_EQ(picked.width(), std::min(size.width(), size.height()));
        clock.settle();
    }
}

TEST_F(Picker, CancelInTheEditStepAsksForAnotherFileAndLeavingTheChooserCancels) {
    answers = {halvesPicture()};
    bool cancelled = false;
    auto picker = present();
    picker->didCancel = [&](ImagePickerController&) { cancelled = true; };
    ASSERT_TRUE(testsupport::waitUntil([&] { return picker->isEditing(); }));
    picker->cancelButton()->sendTouchUpInside();
    // Cancel in the edit step asked the chooser a second time; answers holds one path, so that
    // second call got an empty one, which the picker treats as leaving the chooser and reports
    // through didCancel.
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(picker->isEditing());
    EXPECT_TRUE(cancelled);
}

// What the file says it is, before the rest: a gigabyte is refused unread, as a text is.
TEST_F(Picker, AFileThatIsNoPictureShowsAMessageAndThePickerGoesWithoutReadingItWhole) {
    const QByteArray pngHeader = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000003e8000003e80806000000");
    const struct {
        const char* name;
        QByteArray start;
        // A size of 0 leaves the file as just its start, and a larger size extends it to that many
        // bytes; qint64 holds 1 << 30, which is 1,073,741,824 bytes, while 200 << 20 is
        // 209,715,200.
        qint64 size;
    } cases[] = {
        {"notes.png", "not a picture", 0},
        {"a gigabyte after a picture's header.png", pngHeader, qint64(1) << 30},
        {"200 MB of no picture.png", "not a picture", 200 << 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = std::filesystem::temp_directory_path() / c.name;
        {
            QFile file(QString::fromStdString(path.string()));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.start);
            if (c.size > 0) {
                ASSERT_TRUE(file.resize(c.size));  // sparse: no disk taken
            }
        }
        answers = {path.string()};
        asked = 0;
        bool picked = false;
        // Started before the picker exists, so its peak covers everything the picker reads.
        testsupport::MainThreadWatch watch;
        auto picker = present();
        picker->didFinishPickingImage = [&](ImagePickerController&, const QImage&) { picked = true; };
        // The picker dismisses itself after the refusal, and the QPointer turns null once the
        // picker is deleted.
        ASSERT_TRUE(testsupport::waitUntil([&] { return !picker; })) << "dismissed";
        const auto shown = visibleMessages();
        EXPECT_NE(std::find(shown.begin(), shown.end(), "无法读取该图片"), shown.end());
        EXPECT_FALSE(picked);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        // 50 MB is far below 200 MB and 1 GB, so reading either file whole would break this bound.
        EXPECT_LT(watch.peakGrowthMb(), 50) << "read into memory";
#endif
        std::filesystem::remove(path);
        clock.advance(std::chrono::milliseconds(1400));  // the message goes
    }
}
