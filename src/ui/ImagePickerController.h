#pragma once
// Picks a picture, in place of the handset's photo picker. The photo library is a file chooser on the Pictures
// folder for the image types the toolkit reads; with editing allowed an edit step follows in which the user moves a
// square over the picture: "选取" takes what the square covers (at most 1024 pixels a side), "取消" goes back to the
// chooser. There is no camera stack, so the camera source is never available. A file that is no readable picture
// (cut short, empty, too big to decode) shows a message and the picker cancels, as leaving the chooser does.
// The picture is decoded and cut on a global queue; the delegate hears of it on the main thread.

#include <functional>
#include <string>

#include <QImage>
#include <QRectF>

#include "ui/ViewController.h"

namespace ui {

class Button;
class CropView;

enum class ImagePickerSourceType { PhotoLibrary = 0, Camera = 1 };

class ImagePickerController : public ViewController {
    Q_OBJECT
public:
    ImagePickerController();
    ~ImagePickerController() override;

    static bool isSourceTypeAvailable(ImagePickerSourceType type);

    ImagePickerSourceType sourceType = ImagePickerSourceType::PhotoLibrary;
    bool allowsEditing = false;
    // The picked picture (the square when editing). The picker stays until the delegate dismisses it.
    std::function<void(ImagePickerController& picker, const QImage& image)> didFinishPickingImage;
    // The user left without a picture; without a handler the picker dismisses itself.
    std::function<void(ImagePickerController& picker)> didCancel;

    // Asks the user for a file in `folder` matching `filter`; `answer` gets the path, or an empty one when the user
    // left. The default is a file dialog over the window; tests and the gallery install their own.
    using FileChooser = std::function<void(QWidget* window, const std::string& folder, const std::string& filter,
                                           std::function<void(const std::string& path)> answer)>;
    static void setFileChooser(FileChooser chooser);
    // The name filter for every image type the toolkit reads, e.g. "图片 (*.bmp *.jpg ...)".
    static std::string imageFilter();

    // The edit step: whether it shows, the part of the picture the square covers (picture pixels), moving the
    // square by a distance in points (as a drag does; it stays on the picture), and its two buttons.
    bool isEditing() const;
    QRectF cropRect() const;
    void moveCrop(double dx, double dy);
    Button* chooseButton() const { return choose_; }
    Button* cancelButton() const { return cancel_; }
    // Escape in the edit step is its "取消".
    bool accessibilityPerformEscape() override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void showChooser();
    void picked(const std::string& path);
    void showEditor(QImage image, QImage preview);
    void choose();
    void cancelEditing();
    void finish(const QImage& image);
    void leave();

    QImage image_;
    CropView* crop_ = nullptr;
    View* bar_ = nullptr;
    Button* choose_ = nullptr;
    Button* cancel_ = nullptr;
    bool started_ = false;
    bool busy_ = false;
};

}  // namespace ui
