/*
 * Draws the tab bar and switches a tab bar controller's screens. TabBar splits its width evenly
 * among its items, paints each item's image and title, and reports a press through onSelect, which
 * viewDidLoad wires to setSelectedIndex. The controller keeps the screens, the selected index and
 * two views made in viewDidLoad: a full-screen content view holding the screens' views, and the
 * bar along the bottom, raised over it. A screen's view joins the content view only when that
 * screen is selected; switching hides the old view and shows the new one, with appearance calls
 * around it when isAppearing() holds.
 */
#include "ui/TabBarController.h"
#include "common/Palette.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include "platform/Dispatch.h"
#include "ui/Font.h"
#include "ui/Qt.h"

namespace ui {

TabBar::TabBar(QWidget* parent) : View(parent) {
    setBackgroundColor(palette::barBackground.withAlpha(0.95f));
}

void TabBar::setItems(std::vector<TabBarItem> items) {
    items_ = std::move(items);
    update();
}

void TabBar::setSelectedIndex(int index) {
    selected_ = index;
    update();
}

void TabBar::setTintColor(Color color) {
    tint_ = color;
    update();
}

void TabBar::setBackgroundImage(const Image& image) {
    // A null image clears the background entirely; any other image brings back the bar colour, at
    // full opacity rather than the 95% set in the constructor.
    backgroundCleared_ = image.isNull();
    setBackgroundColor(backgroundCleared_ ? std::nullopt : std::optional<Color>(palette::barBackground));
}

void TabBar::setShadowImage(const Image& image) {
    shadowCleared_ = image.isNull();
    update();
}

Rect TabBar::itemFrame(int index) const {
    // Items share the width equally: 320 points with 4 items gives 80 each, so item 2 spans 160 to
    // 240. Without items the one frame is the whole bar.
    const double w = items_.empty() ? frame().width : frame().width / static_cast<double>(items_.size());
    return Rect{w * index, 0, w, frame().height};
}

void TabBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintBackground(painter);
    // Half-point line along the top edge, unless a null shadow image cleared it.
    if (!shadowCleared_) painter.fillRect(QRectF(0, 0, width(), 0.5), toQColor(palette::tabBarShadow));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QFont font = Font::system(10).toQFont();
    painter.setFont(font);
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        const TabBarItem& item = items_[static_cast<size_t>(i)];
        const bool selected = i == selected_;
        const Rect f = itemFrame(i);
        // The selected image is used only while the item is selected and has one; otherwise the
        // plain image.
        const Image& image = selected && !item.selectedImage.isNull() ? item.selectedImage : item.image;
        if (!image.isNull()) {
            const Size s = image.size();
            // The image keeps its aspect ratio in a 30-point band starting 4 points down, centred
            // on the item: a 60 x 40 image gets side 30 and scale 0.5, so 30 x 20, placed 5 points
            // into the band. A zero-size image keeps scale 1 instead of dividing by zero.
            const double side = std::min({s.width, s.height, 30.0});
            const double scale = std::max(s.width, s.height) > 0 ? side / std::max(s.width, s.height) : 1;
            const QRectF target(f.midX() - s.width * scale / 2, 4 + (30 - s.height * scale) / 2, s.width * scale,
                                s.height * scale);
            painter.drawPixmap(target, image.pixmap(), QRectF(image.pixmap().rect()));
        }
        painter.setPen(toQColor(selected ? tint_ : unselected_));
        painter.drawText(QRectF(f.x, 34, f.width, 13), Qt::AlignHCenter | Qt::AlignVCenter,
                         QString::fromStdString(item.title));
    }
}

void TabBar::mousePressEvent(QMouseEvent* event) {
    // Only the horizontal position counts: a press lands on the item whose column holds it, and a
    // press outside every column does nothing.
    const double x = event->position().x();
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        const Rect f = itemFrame(i);
        if (x >= f.x && x < f.maxX()) {
            if (onSelect) onSelect(i);
            return;
        }
    }
}

TabBarController::TabBarController() = default;

TabBar* TabBarController::tabBar() {
    // view() is called first so that bar_, null until viewDidLoad has run, is there to return.
    view();
    return bar_;
}

void TabBarController::viewDidLoad() {
    const Size s = screenSize();
    content_ = new View(Rect{0, 0, s.width, s.height}, view());
    bar_ = new TabBar(view());
    bar_->setFrame(Rect{0, s.height - TabBar::kHeight, s.width, TabBar::kHeight});
    bar_->onSelect = [this](int i) { setSelectedIndex(i); };
    placeAll();
}

void TabBarController::setViewControllers(const std::vector<ViewController*>& screens) {
    // Old screens missing from the new list are deleted later; those kept stay alive.
    for (ViewController* vc : screens_)
        if (std::find(screens.begin(), screens.end(), vc) == screens.end()) vc->deleteLater();
    screens_ = screens;
    for (ViewController* vc : screens_) vc->setParent(this);
    // An out-of-range selection falls back to the first screen; with an empty list
    // selectedViewController then returns null.
    if (selected_ >= static_cast<int>(screens_.size())) selected_ = 0;
    // Before the view loads there is no bar; viewDidLoad calls placeAll itself.
    if (bar_) placeAll();
}

void TabBarController::placeAll() {
    std::vector<TabBarItem> items;
    for (ViewController* vc : screens_) items.push_back(vc->tabBarItem());
    bar_->setItems(std::move(items));
    bar_->setSelectedIndex(selected_);
    // Only the selected screen's view is made now; the others load when first chosen.
    if (ViewController* vc = selectedViewController()) {
        content_->addSubview(vc->view());
        vc->view()->setFrame(content_->bounds());
    }
    // Raised so the bar stays over the screen view just added.
    bar_->raise();
}

ViewController* TabBarController::selectedViewController() const {
    if (selected_ < 0 || selected_ >= static_cast<int>(screens_.size())) return nullptr;
    return screens_[static_cast<size_t>(selected_)];
}

void TabBarController::setSelectedIndex(int index) {
    dispatch::assert_main_thread("TabBarController::setSelectedIndex");
    // Out-of-range and repeated indices are ignored.
    if (index < 0 || index >= static_cast<int>(screens_.size()) || index == selected_) return;
    ViewController* old = selectedViewController();
    selected_ = index;
    // Before the view loads only the index is stored; placeAll shows that screen once the views
    // are made.
    if (!bar_) return;
    ViewController* now = selectedViewController();
    const bool shown = isAppearing();
    // While appearing, the old screen begins disappearing and the new one begins appearing, and
    // both end only after the bar shows the new selection.
    if (shown && old) old->beginAppearance(false, false);
    if (old) old->view()->hide();
    // A screen's view joins the content view the first time it is selected after load.
    if (now->view()->parentWidget() != content_) {
        content_->addSubview(now->view());
        now->view()->setFrame(content_->bounds());
    }
    now->view()->show();
    if (shown) now->beginAppearance(true, false);
    bar_->setSelectedIndex(index);
    if (shown) {
        if (old) old->endAppearance();
        now->endAppearance();
    }
}

void TabBarController::setTabBarHidden(bool hidden) {
    tabBarHidden_ = hidden;
    // Hidden by transparency only; going through tabBar() makes sure the bar exists.
    tabBar()->setAlpha(hidden ? 0 : 1);
}

void TabBarController::viewWillAppear(bool animated) {
    // Appearance calls go to the selected screen only; the others stay hidden.
    if (auto* vc = selectedViewController()) vc->beginAppearance(true, animated);
}

void TabBarController::viewDidAppear(bool) {
    if (auto* vc = selectedViewController()) vc->endAppearance();
}

void TabBarController::viewWillDisappear(bool animated) {
    if (auto* vc = selectedViewController()) vc->beginAppearance(false, animated);
}

void TabBarController::viewDidDisappear(bool) {
    if (auto* vc = selectedViewController()) vc->endAppearance();
}

}  // namespace ui
