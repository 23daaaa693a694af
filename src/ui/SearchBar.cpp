/*
 * Wraps a text field inside the bar, passing text and placeholder through to it and forwarding its
 * return and begin-editing callbacks as the bar's own, with the bar as their argument. The field
 * is laid out again on each resize; the bar paints its fill, then the stretched background image,
 * then its border.
 */
#include "ui/SearchBar.h"

#include <QPainter>

#include "common/Palette.h"
#include "ui/Qt.h"
#include "ui/TextField.h"

namespace ui {
namespace {
constexpr double kFieldInset = 8;  // left and right of the field
constexpr double kFieldHeight = 28;
constexpr double kFieldRadius = 5;
constexpr double kIconSide = 24;

// The magnifier at the left of the field.
class Magnifier : public View {
public:
    // Taps go through the icon.
    Magnifier() { setUserInteractionEnabled(false); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(toQColor(palette::gray), 1.5));
        // The centre is moved up and left by one point so the ring and its handle, which reaches 7
        // points down and right, sit in the middle of the icon.
        const QPointF centre(width() / 2.0 - 1, height() / 2.0 - 1);
        painter.drawEllipse(centre, 5, 5);
        painter.drawLine(centre + QPointF(3.6, 3.6), centre + QPointF(7, 7));
    }
};

}  // namespace

SearchBar::SearchBar(QWidget* parent) : View(parent), field_(new TextField(this)) {
    field_->setObjectName("searchField");
    field_->setBackgroundColor(palette::white);
    field_->setCornerRadius(kFieldRadius);
    field_->setFont(Font::system(14));
    auto* icon = new Magnifier;
    icon->setFrame(Rect{0, 0, kIconSide, kIconSide});
    field_->setLeftView(icon);
    field_->setClearButton(true);
    // The bar's own search callback is called from the field's return handler, which always
    // returns false.
    field_->shouldReturn = [this](TextField*) {
        if (onSearchButtonClicked) onSearchButtonClicked(*this);
        return false;
    };
    field_->onBeginEditing = [this](TextField*) {
        if (onTextDidBeginEditing) onTextDidBeginEditing(*this);
    };
    field_->show();
}

void SearchBar::setText(const std::string& text) {
    field_->setText(text);
}

std::string SearchBar::text() const {
    return field_->text();
}

void SearchBar::setPlaceholder(const std::string& placeholder) {
    field_->setPlaceholder(placeholder);
}

std::string SearchBar::placeholder() const {
    return field_->placeholder();
}

void SearchBar::setBackgroundImage(const Image& image) {
    background_ = image;
    update();
}

void SearchBar::resizeEvent(QResizeEvent* event) {
    View::resizeEvent(event);
    const Rect b = bounds();
    // The field is centred vertically and inset 8 points on each side: a 320 × 44 bar gives a 304
    // × 28 field at (8, 8).
    field_->setFrame(Rect{kFieldInset, (b.height - kFieldHeight) / 2, b.width - 2 * kFieldInset, kFieldHeight});
}

void SearchBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintFill(painter);
    // The image stretches over the whole bar, above the fill and below the border.
    if (!background_.isNull()) painter.drawPixmap(rect(), background_.pixmap());
    paintBorder(painter);
}

}  // namespace ui
