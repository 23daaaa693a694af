/*
 * Implements the picker's flow. On first appearance it asks a file chooser for a path: the
 * installed one, else a non-native file dialog. The file is decoded and scaled to a preview on a
 * global queue. Back on the main thread the picture either goes straight to the delegate or is
 * shown in a crop view above a bar of two buttons. Choosing cuts a whole-pixel square from the
 * full picture off the main thread; cancelling deletes the editor and reopens the chooser. busy_
 * blocks both buttons while a cut runs, and QPointer captures drop callbacks that arrive after the
 * picker is gone.
 */
#include "ui/ImagePickerController.h"

#include <QFileDialog>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <mutex>

#include "common/Palette.h"
#include "platform/Dispatch.h"
#include "ui/Button.h"
#include "ui/Qt.h"
#include "ui/Toast.h"

namespace ui {

namespace {

// The longest side a cut picture may have; larger squares are scaled down to it.
constexpr int kLargestSide = 1024;
// Height of the button bar; the editor gets the screen height minus this.
constexpr double kBarHeight = 64;
constexpr const char* kUnreadable = "无法读取该图片";

// Guards the installed chooser, which any thread may set; showChooser copies it under the lock and
// calls the copy without holding it.
std::mutex gChooserMutex;
ImagePickerController::FileChooser& installedChooser() {
    static ImagePickerController::FileChooser chooser;
    return chooser;
}

// The default chooser. The dialog deletes itself on close, and `finished` answers with the first
// selected file only when the dialog was accepted, otherwise with an empty path, which the picker
// treats as leaving.
void openFileDialog(QWidget* window, const std::string& folder, const std::string& filter,
                    std::function<void(const std::string&)> answer) {
    auto* dialog =
        new QFileDialog(window, "从相册中选择", QString::fromStdString(folder), QString::fromStdString(filter));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (window) dialog->resize(window->size());
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, answer](int result) {
        const QStringList files = dialog->selectedFiles();
        answer(result == QDialog::Accepted && !files.isEmpty() ? files.first().toStdString() : std::string());
    });
    dialog->open();
}

}  // namespace

// The picture fitted into the view, with the square the user drags over it; outside the square it is shaded.
// The square of whole pixels nearest to `crop` inside a picture of `size`: as many pixels wide as high, so the
// picture saved is an exact square wherever the square was dragged to.
QRect wholeSquare(const QRectF& crop, QSize size) {
    // Worked example: a crop of (10.4, 20.6, 300.2 x 300.7) in a 400 x 300 picture gives side
    // round(300.2) = 300, x = 10 kept within 0 to 100, and y = 21 clamped to 0 to 0, so the result
    // is (10, 0, 300, 300).
    const int side = std::clamp(static_cast<int>(std::lround(std::min(crop.width(), crop.height()))), 0,
                                std::min(size.width(), size.height()));
    const int x = std::clamp(static_cast<int>(std::lround(crop.x())), 0, size.width() - side);
    const int y = std::clamp(static_cast<int>(std::lround(crop.y())), 0, size.height() - side);
    return QRect(x, y, side, side);
}

// Keeps only the full picture's size, for mapping, and a scaled preview for drawing. offset_ is
// the square's top-left relative to the picture's top-left, in points.
class CropView : public View {
public:
    CropView(QImage image, QImage preview, QWidget* parent)
        : View(parent), size_(image.size()), preview_(QPixmap::fromImage(preview)) {}

    // Where the picture shows, in points, and the side of the square: the shorter side of the picture.
    QRectF pictureRect() const {
        const double w = frame().width, h = frame().height;
        // A uniform scale fits the picture into the frame. Example: a 400 x 600 frame and a 2000 x
        // 1000 picture give a scale of 0.2 and a 400 x 200 picture centred at y = 200.
        const double scale = std::min(w / size_.width(), h / size_.height());
        const QSizeF shown(size_.width() * scale, size_.height() * scale);
        return QRectF(QPointF((w - shown.width()) / 2, (h - shown.height()) / 2), shown);
    }
    QRectF squareRect() const {
        const QRectF picture = pictureRect();
        const double side = std::min(picture.width(), picture.height());
        return QRectF(picture.topLeft() + offset_, QSizeF(side, side));
    }
    QRectF cropRect() const {
        const QRectF picture = pictureRect(), square = squareRect();
        if (picture.isEmpty()) return {};
        // Width alone gives the ratio because the scale is uniform: 2000 / 400 = 5 picture pixels
        // per point. Intersecting with the picture keeps rounding from reaching outside it.
        const double perPoint = size_.width() / picture.width();
        const QRectF inPicture((square.x() - picture.x()) * perPoint, (square.y() - picture.y()) * perPoint,
                               square.width() * perPoint, square.height() * perPoint);
        return inPicture.intersected(QRectF(QPointF(0, 0), QSizeF(size_)));
    }
    void move(double dx, double dy) {
        const QRectF picture = pictureRect();
        const double side = std::min(picture.width(), picture.height());
        // Keeps the square on the picture. In the example the side is 200, so x may range from 0
        // to 200 and y is held at 0.
        offset_.setX(std::clamp(offset_.x() + dx, 0.0, picture.width() - side));
        offset_.setY(std::clamp(offset_.y() + dy, 0.0, picture.height() - side));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.fillRect(rect(), toQColor(palette::black));
        const QRectF picture = pictureRect(), square = squareRect();
        painter.drawPixmap(picture, preview_, QRectF(preview_.rect()));
        QPainterPath shade;
        shade.addRect(picture);
        QPainterPath hole;
        hole.addRect(square);
        // Shades the picture minus the square, leaving the square unshaded.
        painter.fillPath(shade.subtracted(hole), toQColor(palette::cropShade));
        painter.setPen(QPen(toQColor(palette::white), 1));
        // Inset by half a point so the 1-point outline falls on whole pixels inside the square.
        painter.drawRect(square.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    void mousePressEvent(QMouseEvent* event) override { last_ = event->position(); }
    // Moves by the difference from the previous position, which is stored first, so each move
    // event shifts the square only by its own step.
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPointF delta = event->position() - last_;
        last_ = event->position();
        move(delta.x(), delta.y());
    }

private:
    QSize size_;
    QPixmap preview_;
    QPointF offset_;
    QPointF last_;
};

ImagePickerController::ImagePickerController() {
    modalTransitionStyle = ModalTransitionStyle::FlipHorizontal;
}

ImagePickerController::~ImagePickerController() = default;

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType type) {
    return type == ImagePickerSourceType::PhotoLibrary;
}

void ImagePickerController::setFileChooser(FileChooser chooser) {
    std::lock_guard lock(gChooserMutex);
    installedChooser() = std::move(chooser);
}

std::string ImagePickerController::imageFilter() {
    std::string patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns += (patterns.empty() ? "*." : " *.") + format.toStdString();
    return "图片 (" + patterns + ")";
}

bool ImagePickerController::accessibilityPerformEscape() {
    // Escape is taken only in the edit step. Sending the cancel button's touch makes it act
    // exactly as a tap, busy check included.
    if (!isEditing()) return false;
    cancel_->sendTouchUpInside();
    return true;
}

bool ImagePickerController::isEditing() const {
    return crop_ != nullptr;
}

QRectF ImagePickerController::cropRect() const {
    return crop_ ? crop_->cropRect() : QRectF();
}

void ImagePickerController::moveCrop(double dx, double dy) {
    if (crop_) crop_->move(dx, dy);
}

void ImagePickerController::viewDidLoad() {
    const Size s = screenSize();
    view()->setBackgroundColor(palette::black);
    bar_ = new View(Rect{0, s.height - kBarHeight, s.width, kBarHeight}, view());
    auto makeButton = [this](const char* title, double x) {
        auto* button = new Button(bar_);
        button->setTitle(title);
        button->setTitleColor(palette::white);
        button->setTitleFont(Font::system(18));
        button->setFrame(Rect{x, 0, 80, kBarHeight});
        return button;
    };
    cancel_ = makeButton("取消", 0);
    choose_ = makeButton("选取", s.width - 80);
    cancel_->addTouchUpInside([this] { cancelEditing(); });
    choose_->addTouchUpInside([this] { choose(); });
    bar_->setHidden(true);
}

void ImagePickerController::viewDidAppear(bool) {
    // started_ opens the chooser only on the first appearance, not each time the picker reappears.
    if (started_) return;
    started_ = true;
    showChooser();
}

void ImagePickerController::showChooser() {
    FileChooser chooser;
    {
        std::lock_guard lock(gChooserMutex);
        chooser = installedChooser();
    }
    if (!chooser) chooser = openFileDialog;
    const std::string folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation).toStdString();
    QPointer<ImagePickerController> self = this;
    // The answer may come after the picker is destroyed; the QPointer then drops it.
    chooser(view()->window(), folder, imageFilter(), [self](const std::string& path) {
        if (self) self->picked(path);
    });
}

void ImagePickerController::picked(const std::string& path) {
    // An empty path means the user left the chooser.
    if (path.empty()) return leave();
    // The preview fits within a square twice the screen's longer side, e.g. a 390 x 844 screen
    // gives 1688.
    const double side = std::max(screenSize().width, screenSize().height) * 2;
    QPointer<ImagePickerController> self = this;
    dispatch::global_async([self, path, side] {
        QImage image = Image::decode(std::filesystem::path(path));
        // The edit step draws a screen-sized copy; the whole picture is kept for the cut.
        QImage preview = image.isNull() ? QImage()
                                        : image.scaled(static_cast<int>(side), static_cast<int>(side),
                                                       Qt::KeepAspectRatio, Qt::SmoothTransformation);
        dispatch::main_async([self, image, preview] {
            if (!self) return;
            if (image.isNull()) {
                showMessage(kUnreadable);
                return self->leave();
            }
            // Without editing, the whole decoded picture goes to the delegate.
            if (!self->allowsEditing) return self->finish(image);
            self->showEditor(image, preview);
        });
    });
}

void ImagePickerController::showEditor(QImage image, QImage preview) {
    image_ = std::move(image);
    const Size s = screenSize();
    crop_ = new CropView(image_, preview, view());
    crop_->setFrame(Rect{0, 0, s.width, s.height - kBarHeight});
    crop_->show();
    // The bar is raised so the crop view, added after it, does not cover its buttons.
    bar_->setHidden(false);
    bar_->raise();
}

void ImagePickerController::choose() {
    // busy_ refuses a second cut while one is running. The picture is copied into the task, so the
    // task does not depend on image_ afterwards.
    if (!crop_ || busy_) return;
    busy_ = true;
    const QRect square = wholeSquare(crop_->cropRect(), image_.size());
    QPointer<ImagePickerController> self = this;
    dispatch::global_async([self, image = image_, square] {
        QImage cut = image.copy(square);
        // A 3000-pixel square, for example, becomes 1024 x 1024.
        if (cut.width() > kLargestSide || cut.height() > kLargestSide)
            cut = cut.scaled(kLargestSide, kLargestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        dispatch::main_async([self, cut] {
            if (!self) return;
            // busy_ is cleared before the delegate is told, so the delegate sees an idle picker.
            self->busy_ = false;
            self->finish(cut);
        });
    });
}

void ImagePickerController::cancelEditing() {
    // Ignored while a cut runs, so the editor is not deleted under a cut in progress.
    if (busy_) return;
    delete crop_;
    crop_ = nullptr;
    image_ = QImage();
    bar_->setHidden(true);
    showChooser();
}

void ImagePickerController::finish(const QImage& image) {
    // Without a handler nothing happens and the picker stays.
    if (didFinishPickingImage) didFinishPickingImage(*this, image);
}

void ImagePickerController::leave() {
    if (didCancel)
        didCancel(*this);
    else
        dismissViewController(true);
}

}  // namespace ui
