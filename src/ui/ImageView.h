#pragma once
// Shows an image inside its frame; corners clipped to the corner radius.

#include "ui/Image.h"
#include "ui/View.h"

namespace ui {

enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center };

class ImageView : public View {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);
    ImageView(const Image& image, QWidget* parent = nullptr);

    void setImage(const Image& image);
    const Image& image() const { return image_; }
    void setContentMode(ContentMode mode);
    ContentMode contentMode() const { return mode_; }
    // A scale applied around the centre (-1 flips).
    void setScaleTransform(double sx, double sy);
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }

    void drawContent(QPainter& painter) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Image image_;
    ContentMode mode_ = ContentMode::ScaleToFill;
    double scaleX_ = 1, scaleY_ = 1;
};

}  // namespace ui
