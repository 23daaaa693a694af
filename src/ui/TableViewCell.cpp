/*
 * Builds a table row from views that the row paints itself. The constructor makes a selected cover
 * and a content view; the image and labels are made on first use. adopt marks each subtree of
 * plain views, labels and image views as drawn by the cell, and paintEvent paints the cover and
 * the content through drawPart. Anything not adopted paints as its own widget above them: the
 * accessory parts, the delete control, the confirmation button and the caller's accessory view.
 * Each change of accessory, editing state or confirmation that goes ahead ends in layoutParts.
 * layoutParts sizes the content view and the standard parts, and calls layoutContentSubviews only
 * when the content's size changed.
 */
#include "ui/TableViewCell.h"

#include <typeinfo>

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "common/Palette.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Qt.h"

namespace ui {

namespace {

// The content insets are measured from the cell's right edge. A detail button 22 wide at margin 15
// starts at width - 37, so 52 leaves a gap of 15 before it; a chevron 8 wide starts at width - 23,
// so 33 leaves a gap of 10.
constexpr double kAccessoryMargin = 15;
constexpr double kDetailButtonSide = 22;
constexpr double kDetailContentInset = 52;      // content width given up to a detail button
constexpr double kDisclosureContentInset = 33;  // and to a disclosure indicator
constexpr double kEditingIndent = 38;           // the content moves right by this while editing
constexpr double kEditingControlSide = 22;
constexpr double kEditingControlLeft = 8;
constexpr double kConfirmPadding = 15;
constexpr double kConfirmMinWidth = 74;
constexpr double kConfirmFontSize = 17;
constexpr double kCustomAccessoryGap = 10;  // between the content and a custom accessory
constexpr double kContentMargin = 15;       // the standard parts keep off the content's edges by this
constexpr double kTextFontSize = 17;
constexpr double kDetailGap = 10;  // between a value-1 cell's title and detail

// A small drawn part of the cell that answers a tap (release inside) with `onTap`.
class CellPart : public View {
public:
    using Painter = std::function<void(QPainter&, const QRectF&)>;
    CellPart(Painter paint, QWidget* parent) : View(parent), paint_(std::move(paint)) {}
    std::function<void()> onTap;

protected:
    // Paints through the function it was made with, over its whole rect, so each part's look lives
    // in the lambda at its creation.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paint_(painter, QRectF(rect()));
    }
    // Accepting the press makes Qt send the release to this part even when the pointer has left
    // it, and keeps the press from going on to the cell.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        // A tap counts only when the release falls inside the part, so sliding off before letting
        // go cancels it.
        if (rect().contains(event->position().toPoint()) && onTap) onTap();
    }

private:
    Painter paint_;
};

// Views the cell can paint as they paint themselves: plain views, labels and image views of these very classes
// (a subclass may paint more), without a shadow and without anything of their own that takes touches.
bool drawable(const View* view) {
    // By the C++ type: a subclass without its own meta-object still paints in its own way.
    const std::type_info& type = typeid(*view);
    if (type != typeid(View) && type != typeid(Label) && type != typeid(ImageView)) return false;
    // A view that takes touches, or casts a shadow, has to stay a widget of its own.
    if (view->handlesTouches() || view->hasShadow()) return false;
    for (const QObject* child : view->children())
        if (qobject_cast<const GestureRecognizer*>(child)) return false;
    return true;
}

}  // namespace

TableViewCell::TableViewCell(std::string reuseIdentifier, QWidget* parent)
    : TableViewCell(std::move(reuseIdentifier), TableViewCellStyle::Default, parent) {}

TableViewCell::TableViewCell(std::string reuseIdentifier, TableViewCellStyle style, QWidget* parent)
    : View(parent), reuseIdentifier_(std::move(reuseIdentifier)), style_(style), selectedCover_(new View(this)) {
    setBackgroundColor(palette::white);
    selectedCover_->setBackgroundColor(palette::cellSelected);
    selectedCover_->setUserInteractionEnabled(false);
    // Transparent until setSelected. It is made before the content view and painted before it in
    // paintEvent, so the content shows over it.
    selectedCover_->setAlpha(0);
    content_ = new View(this);
    adoptParts();
}

void TableViewCell::adoptParts() {
    adopt(selectedCover_);
    adopt(content_);
}

bool TableViewCell::adopt(View* view) {
    // A view that can no longer be drawn (one given a gesture since, say) goes back to painting
    // itself, but only if this cell had claimed it.
    if (!drawable(view)) {
        if (view->drawnBy() == this) view->setDrawnBy(nullptr, false);
        return false;
    }
    // alone stays true only when every widget child is a View that is itself adoptable. One plain
    // QWidget or button child leaves the view drawn by the cell but not its whole subtree, and the
    // false result spreads up to every ancestor.
    bool alone = true;
    for (QObject* child : view->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget) continue;
        auto* part = qobject_cast<View*>(widget);
        if (!part || !adopt(part)) alone = false;
    }
    view->setDrawnBy(this, alone);
    return alone;
}

void TableViewCell::drawPart(QPainter& painter, View* view) {
    // Views this cell did not claim are skipped here, since they paint as their own widgets;
    // hidden or fully transparent ones paint nothing.
    if (view->drawnBy() != this || !view->isShown() || view->presentedAlpha() <= 0) return;
    const QRect area = view->geometry();
    if (area.isEmpty()) return;
    painter.save();
    // As a widget of its own would be: at its place, cut to its bounds, with its alpha.
    painter.translate(area.topLeft());
    painter.setClipRect(QRect(QPoint(0, 0), area.size()), Qt::IntersectClip);
    painter.setOpacity(painter.opacity() * view->presentedAlpha());
    // The inner save keeps whatever drawContent changes in the painter from reaching the children,
    // which still need the outer translation, clip and opacity.
    painter.save();
    view->drawContent(painter);
    painter.restore();
    // Children are drawn after their parent and in child order, and each adds its offset and alpha
    // to its parent's. For example, a child at (10, 5) of a view at (15, 0) lands at (25, 5).
    for (QObject* child : view->children())
        if (auto* part = qobject_cast<View*>(child)) drawPart(painter, part);
    painter.restore();
}

// Made on first use inside the content view, claimed for the cell's painting, and placed at once
// by layoutParts; the two labels work the same way.
ImageView* TableViewCell::imageView() {
    if (!image_) {
        image_ = new ImageView(content_);
        image_->setContentMode(ContentMode::ScaleAspectFit);
        adopt(image_);
        layoutParts();
    }
    return image_;
}

Label* TableViewCell::textLabel() {
    if (!text_) {
        text_ = new Label(content_);
        text_->setFont(Font::system(kTextFontSize));
        adopt(text_);
        layoutParts();
    }
    return text_;
}

Label* TableViewCell::detailTextLabel() {
    // Only the value-1 style has a detail; the default style gets null on every call.
    if (style_ != TableViewCellStyle::Value1) return nullptr;
    if (!detail_) {
        detail_ = new Label(content_);
        detail_->setFont(Font::system(kTextFontSize));
        detail_->setTextColor(palette::cellDetailText);
        detail_->setTextAlignment(TextAlignment::Right);
        adopt(detail_);
        layoutParts();
    }
    return detail_;
}

void TableViewCell::setAccessoryView(View* view) {
    // Without this return, setting the same view again would delete it.
    if (view == custom_) return;
    if (custom_) {
        // Later: the old accessory may be the control whose change brought the new one.
        custom_->hide();
        custom_->deleteLater();
    }
    custom_ = view;
    if (custom_) {
        // Parented to the cell rather than to the content view, so adoptParts never reaches it and
        // it paints and takes touches as a widget of its own.
        custom_->setParent(this);
        custom_->show();
    }
    layoutParts();
}

void TableViewCell::setSelected(bool selected, bool animated) {
    // The state changes at once; only the cover's fade is animated, over a quarter second.
    selected_ = selected;
    if (animated)
        animate(0.25, [&] { selectedCover_->setAlpha(selected ? 1 : 0); });
    else
        selectedCover_->setAlpha(selected ? 1 : 0);
}

void TableViewCell::setAccessoryType(AccessoryType type) {
    if (type == accessoryType_) return;
    accessoryType_ = type;
    if (accessory_) accessory_->deleteLater();
    accessory_ = nullptr;
    if (type == AccessoryType::DetailButton) {
        auto* button = new CellPart(
            [this](QPainter& p, const QRectF& r) {
                // The tint is read at each paint, which is why setTintColor only has to repaint
                // the part.
                const QColor tint = toQColor(tint_);
                p.setPen(QPen(tint, 1));
                p.drawEllipse(r.adjusted(1, 1, -1, -1));
                QFont font = p.font();
                font.setPixelSize(15);
                font.setBold(true);
                font.setFamily("serif");
                p.setFont(font);
                p.drawText(r, Qt::AlignCenter, "i");
            },
            this);
        button->setObjectName("detailButton");
        button->onTap = [this] {
            if (onAccessoryTapped) onAccessoryTapped();
        };
        accessory_ = button;
    } else if (type == AccessoryType::DisclosureIndicator) {
        auto* chevron = new CellPart(
            [](QPainter& p, const QRectF& r) {
                p.setPen(QPen(toQColor(palette::disclosure), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                const QPointF points[] = {{r.left() + 1.5, r.top() + 1.5},
                                          {r.right() - 1.5, r.center().y()},
                                          {r.left() + 1.5, r.bottom() - 1.5}};
                p.drawPolyline(points, 3);
            },
            this);
        // The chevron only shows; with interaction off it takes no taps of its own.
        chevron->setUserInteractionEnabled(false);
        accessory_ = chevron;
    }
    // With None no part remains, so layoutParts gives the content the full width.
    layoutParts();
}

void TableViewCell::setTintColor(Color color) {
    tint_ = color;
    if (accessory_) accessory_->update();
}

void TableViewCell::setEditing(bool editing) {
    // Returns only when both the flag and the presence of the control already match.
    if (editing == editing_ && (editingControl_ != nullptr) == editing) return;
    editing_ = editing;
    if (editing && !editingControl_) {
        auto* control = new CellPart(
            [](QPainter& p, const QRectF& r) {
                p.setPen(Qt::NoPen);
                p.setBrush(toQColor(palette::systemRed));
                p.drawEllipse(r.adjusted(1, 1, -1, -1));
                p.setBrush(toQColor(palette::white));
                p.drawRect(QRectF(r.left() + 6, r.center().y() - 1, r.width() - 12, 2));
            },
            this);
        control->setObjectName("deleteControl");
        control->onTap = [this] {
            if (onEditingControlTapped) onEditingControlTapped();
        };
        editingControl_ = control;
    } else if (!editing && editingControl_) {
        editingControl_->deleteLater();
        editingControl_ = nullptr;
    }
    // Whenever the call goes on with editing off, any confirmation button is removed too.
    if (!editing) setShowingDeleteConfirmation(false, {});
    layoutParts();
}

bool TableViewCell::isShowingDeleteConfirmation() const {
    return confirm_ != nullptr;
}

void TableViewCell::setShowingDeleteConfirmation(bool shown, const std::string& title) {
    if (!shown) {
        if (confirm_) confirm_->deleteLater();
        confirm_ = nullptr;
        layoutParts();
        return;
    }
    // The button is made once and kept while shown; a later call only changes its title and width.
    if (!confirm_) {
        confirm_ = new Button(this);
        confirm_->setObjectName("deleteConfirmation");
        confirm_->setBackgroundColor(palette::systemRed);
        confirm_->setTitleColor(palette::white);
        confirm_->setTitleFont(Font::system(kConfirmFontSize));
        confirm_->addTouchUpInside([this] {
            if (onDeleteConfirmed) onDeleteConfirmed();
        });
    }
    confirm_->setTitle(title);
    // The width is the title's advance plus 15 on each side, never below 74. A title 34 wide gives
    // 64, so 74; one 60 wide gives 90.
    const double width = std::max(
        kConfirmMinWidth,
        QFontMetricsF(Font::system(kConfirmFontSize).toQFont()).horizontalAdvance(QString::fromStdString(title)) +
            2 * kConfirmPadding);
    // Pinned to the right edge over the full height, and raised above the accessory widgets.
    confirm_->setFrame(Rect{frame().width - width, 0, width, frame().height});
    confirm_->raise();
    layoutParts();
}

void TableViewCell::layoutParts() {
    const Rect b = bounds();
    selectedCover_->setFrame(b);
    // The content spans from left to right. Editing moves left to 38 and keeps the full width on
    // the right; otherwise a custom view, detail button or chevron shortens right.
    double left = 0, right = b.width;
    if (editing_) {
        left = kEditingIndent;
        if (editingControl_)
            editingControl_->setFrame(Rect{kEditingControlLeft, (b.height - kEditingControlSide) / 2,
                                           kEditingControlSide, kEditingControlSide});
    }
    // While editing the accessory gives way (the editing accessory is none).
    if (accessory_) accessory_->setAlpha(editing_ || custom_ ? 0 : 1);
    // A custom view wins over the accessory type's part, which stays but turns transparent. The
    // custom view keeps the size its owner gave it and is centred 15 from the right edge, and the
    // content stops 10 before it.
    if (custom_) {
        custom_->setAlpha(editing_ ? 0 : 1);
        const Rect r = custom_->frame();
        custom_->setFrame(Rect{b.width - kAccessoryMargin - r.width, (b.height - r.height) / 2, r.width, r.height});
        if (!editing_) right = custom_->frame().x - kCustomAccessoryGap;
    } else if (accessory_) {
        if (accessoryType_ == AccessoryType::DetailButton) {
            accessory_->setFrame(Rect{b.width - kAccessoryMargin - kDetailButtonSide,
                                      (b.height - kDetailButtonSide) / 2, kDetailButtonSide, kDetailButtonSide});
            if (!editing_) right = b.width - kDetailContentInset;
        } else {
            // In a 320 by 44 cell the 8 by 13 chevron sits at (297, 15.5), and the content ends at
            // 287.
            accessory_->setFrame(Rect{b.width - kAccessoryMargin - 8, (b.height - 13) / 2, 8, 13});
            if (!editing_) right = b.width - kDisclosureContentInset;
        }
    }
    // Clamped so that a cell narrower than its insets gets an empty content view, not a negative
    // width. While editing a 320-wide cell, the content spans 38 to 320, 282 wide.
    content_->setFrame(Rect{left, 0, std::max(0.0, right - left), b.height});
    // When right < b.width an accessory has already taken the margin, so layoutContent adds no
    // right margin of its own.
    layoutContent(right < b.width);
    const Size contentSize{content_->frame().width, content_->frame().height};
    // The subclass hook runs only when the content's size differs from the size at its last call.
    if (contentSize.width != contentSize_.width || contentSize.height != contentSize_.height) {
        contentSize_ = contentSize;
        layoutContentSubviews();
    }
    // The confirmation button keeps the width its title gave it, but follows the cell's current
    // width and height.
    if (confirm_) {
        const double width = confirm_->frame().width;
        confirm_->setFrame(Rect{b.width - width, 0, width, b.height});
        confirm_->raise();
    }
}

void TableViewCell::layoutContent(bool accessoryShown) {
    const Rect b = content_->bounds();
    double x = kContentMargin;
    // Next to an accessory the content already ends short of it.
    double right = b.width - (accessoryShown ? 0 : kContentMargin);
    // An image taller than the content is scaled down, keeping its ratio: 60 by 80 in a 44-high
    // cell becomes 33 by 44. An empty image gets a zero frame and leaves the title at 15.
    if (image_) {
        Size s = image_->image().isNull() ? Size{} : image_->image().size();
        if (s.height > b.height) s = Size{s.width * b.height / s.height, b.height};
        image_->setFrame(Rect{kContentMargin, (b.height - s.height) / 2, s.width, s.height});
        // The title then starts 15 past the image: 15 + 33 + 15 = 63.
        if (s.width > 0) x = image_->frame().maxX() + kContentMargin;
    }
    if (detail_) {
        // The title keeps its whole width; a long detail is cut with "…" in the room left beside it.
        const double title = text_ && !text_->text().empty() ? std::ceil(text_->sizeThatFits(Size{}).width) : 0;
        // Take content 320 wide with no accessory, so right is 305. With x at 15 and a title 100
        // wide, the room is 305 - 15 - 110 = 180, so a detail wanting 60 gets 245 to 305 and the
        // title's frame ends at 235.
        const double room = std::max(0.0, right - x - (title > 0 ? title + kDetailGap : 0));
        const double wanted = std::ceil(detail_->sizeThatFits(Size{}).width);
        const double width = std::clamp(wanted, 0.0, room);
        detail_->setFrame(Rect{right - width, 0, width, b.height});
        if (width > 0) right -= width + kDetailGap;
    }
    if (text_) text_->setFrame(Rect{x, 0, std::max(0.0, right - x), b.height});
}

// The reset size can never equal a real one, so layoutParts always calls layoutContentSubviews
// after it.
void TableViewCell::layoutSubviews() {
    contentSize_ = Size{-1, -1};  // the cell's own parts too, whatever their size
    layoutParts();
}

void TableViewCell::resizeEvent(QResizeEvent*) {
    // Adopting again first claims views added to the content since, before the layout places them.
    adoptParts();
    layoutParts();
}

void TableViewCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The cell paints only its claimed parts. Child widgets such as the accessories, the delete
    // control and the confirmation button paint themselves afterwards, over them.
    paintBackground(painter);
    drawPart(painter, selectedCover_);
    drawPart(painter, content_);
}

}  // namespace ui
