/*
 * Implements a stack of screens under a bar. NavigationController owns the screens, places their
 * views in a content view below the bar, keeps only the top one shown, and animates pushes and
 * pops. After each change, updateBar rebuilds the bar from the new top's navigation item.
 * NavigationBar shows those items as buttons it makes itself, or as custom and title views
 * borrowed from the screen, which clearItems hands back to the screen's view. Appearance callbacks
 * reach screens only while the container's view is visible.
 */
#include "ui/NavigationController.h"

#include <QFontMetricsF>
#include <QPainter>

#include "platform/Dispatch.h"
#include "ui/Button.h"
#include "ui/Qt.h"
#include "ui/TabBarController.h"

namespace ui {

NavigationBar::NavigationBar(QWidget* parent) : View(parent), title_(new Label(this)) {
    title_->setFont(Font::boldSystem(17));
    title_->setTextAlignment(TextAlignment::Center);
    setBackgroundColor(barTint_);
}

void NavigationBar::setBarTintColor(Color color) {
    barTint_ = color;
    setBackgroundColor(color);
}

void NavigationBar::setBackgroundImage(std::optional<Image> image) {
    backgroundImage_ = std::move(image);
    update();
}

void NavigationBar::setShadowImage(std::optional<Image> image) {
    shadowImage_ = std::move(image);
    update();
}

void NavigationBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // With no background image the bar fills with its tint. An image that is set but null leaves
    // the bar unpainted; any other image stretches over the whole bar.
    if (!backgroundImage_)
        paintFill(painter);
    else if (!backgroundImage_->isNull())
        painter.drawPixmap(rect(), backgroundImage_->pixmap());
    if (!shadowImage_) {
        painter.setPen(toQColor(palette::barHairline));
        // The hairline runs along the half-pixel line, so a one-pixel pen covers exactly the
        // bottom row.
        painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
    } else if (!shadowImage_->isNull()) {
        // A shadow image lies along the bottom edge at its own height, stretched to the bar's
        // width.
        painter.drawPixmap(QRectF(0, height() - shadowImage_->size().height, width(), shadowImage_->size().height),
                           shadowImage_->pixmap(), QRectF(shadowImage_->pixmap().rect()));
    }
}

void NavigationBar::setTitleColor(Color color) {
    titleColor_ = color;
    title_->setTextColor(color);
}

void NavigationBar::setTintColor(Color color) {
    tint_ = color;
    if (back_) back_->setTitleColor(color);
    // Items already on the bar (shown before the container styled it) take the new tint too.
    for (View* item : {left_, right_})
        if (auto* b = qobject_cast<Button*>(item); b && !borrowed_.contains(item)) b->setTitleColor(color);
}

void NavigationBar::clearItems() {
    // Views of the screen's own go back to the screen (hidden); the buttons the bar made go away.
    for (View** v : {&left_, &right_, &titleView_}) {
        if (!*v) continue;
        (*v)->hide();
        // Borrowed views go back to owner_, which still names the previous screen's view here.
        if (borrowed_.contains(*v) && owner_)
            (*v)->setParent(owner_);
        else
            (*v)->deleteLater();
        *v = nullptr;
    }
    borrowed_.clear();
    if (back_) back_->deleteLater();
    back_ = nullptr;
}

View* NavigationBar::makeItemView(BarButtonItem& item) {
    if (item.customView) {
        // A custom view is used at its own size and recorded, so clearItems returns it instead of
        // deleting it.
        borrowed_.insert(item.customView);
        return item.customView;
    }
    auto* b = new Button(this);
    if (!item.image.isNull()) b->setImage(item.image);
    b->setTitle(item.title);
    b->setTitleColor(tint_);
    b->setTitleFont(Font::system(17));
    const double titleWidth =
        QFontMetricsF(Font::system(17).toQFont()).horizontalAdvance(QString::fromStdString(item.title));
    // Example: a title 30 points wide gives a width of 46, and an image 20 wide gives the minimum
    // of 44; the height is always 44.
    const double width = std::max(44.0, item.image.isNull() ? titleWidth + 16 : item.image.size().width + 8);
    b->setFrame(Rect{0, 0, width, 44});
    if (item.action) b->addTouchUpInside(item.action);
    return b;
}

void NavigationBar::showItem(NavigationItem& item, View* owner, bool showBack, const std::string& backTitle,
                             std::function<void()> back) {
    // Clearing must come first, while owner_ still names the old screen's view, which takes back
    // its borrowed views.
    clearItems();
    owner_ = owner;
    const double w = frame().width;
    title_->setText(item.title);
    // A title view hides the text title by alpha; the text stays set.
    title_->setAlpha(item.titleView ? 0 : 1);
    if (item.titleView) {
        titleView_ = item.titleView;
        borrowed_.insert(titleView_);
        addSubview(titleView_);
        const Rect f = titleView_->frame();
        // Items sit centred in the 44-point band below the top 20 points.
        titleView_->setFrame(Rect{(w - f.width) / 2, 20 + (44 - f.height) / 2, f.width, f.height});
    }
    if (item.leftBarButtonItem) {
        left_ = makeItemView(*item.leftBarButtonItem);
        addSubview(left_);
        const Rect f = left_->frame();
        left_->setFrame(Rect{8, 20 + (44 - f.height) / 2, f.width, f.height});
    } else if (showBack && !item.hidesBackButton) {
        back_ = new Button(this);
        back_->setObjectName("backButton");
        // Example: an empty back title gives "‹ 返回"; otherwise the title of the screen below
        // follows the arrow.
        back_->setTitle("‹ " + (backTitle.empty() ? std::string("返回") : backTitle));
        back_->setTitleFont(Font::system(17));
        back_->setTitleColor(tint_);
        back_->setFrame(Rect{4, 20, 90, 44});
        back_->addTouchUpInside(std::move(back));
        addSubview(back_);
    }
    if (item.rightBarButtonItem) {
        right_ = makeItemView(*item.rightBarButtonItem);
        addSubview(right_);
        const Rect f = right_->frame();
        // The right item sits 8 points in from the right edge.
        right_->setFrame(Rect{w - 8 - f.width, 20 + (44 - f.height) / 2, f.width, f.height});
    }
    // The title is placed last because its inset depends on the item frames set above.
    placeTitle();
}

// The title stays centred, 60 points or more from either edge, and clear of the buttons on both sides; a title
// longer than that room is cut with "…" by its label.
void NavigationBar::placeTitle() {
    // Example: for width 320, a 46-wide left item at x 8 ends at 54, inside the 60 margin; a back
    // button ends at 94, giving an inset of 100 and a title 120 wide. The same inset applies on
    // both sides to keep the title centred.
    constexpr double kMargin = 60, kGap = 6;
    const double w = frame().width;
    double inset = kMargin;
    if (left_) inset = std::max(inset, left_->frame().maxX() + kGap);
    // The back button's title is centred in its frame, so its text may reach the frame's right edge.
    if (back_) inset = std::max(inset, back_->frame().maxX() + kGap);
    // The right item's room is measured from the right edge as w - x + gap.
    if (right_) inset = std::max(inset, w - right_->frame().x + kGap);
    title_->setFrame(Rect{inset, 20, std::max(0.0, w - 2 * inset), 44});
}

NavigationController::NavigationController(ViewController* root) {
    // The container takes ownership of each screen through Qt parenting.
    root->setParent(this);
    stack_.push_back(root);
}

NavigationBar* NavigationController::navigationBar() {
    // Loading the view creates the bar, so bar_ is set on return.
    view();
    return bar_;
}

void NavigationController::viewDidLoad() {
    const Size s = screenSize();
    content_ = new View(Rect{0, 0, s.width, s.height}, view());
    // The bar is created after the content view, so it stacks above it.
    bar_ = new NavigationBar(view());
    bar_->setFrame(Rect{0, 0, s.width, NavigationBar::kHeight});
    for (ViewController* vc : stack_) place(vc);
    // Every screen's view is placed, but only the top one stays shown.
    for (size_t i = 0; i + 1 < stack_.size(); ++i) stack_[i]->view()->hide();
    updateBar();
}

void NavigationController::place(ViewController* screen) {
    View* v = screen->view();
    content_->addSubview(v);
    const Size s = screenSize();
    // A screen extending under all edges takes the whole screen, ignoring the bar and the tab bar.
    if (screen->edgesForExtendedLayout == RectEdge::All) {
        v->setFrame(Rect{0, 0, s.width, s.height});
        return;
    }
    const double top = barHidden_ ? 0 : NavigationBar::kHeight;
    // Room for the tab bar is kept only inside a tab controller, and only while no screen up to
    // this one hides the bottom bar.
    const bool tabBarShown = tabBarController() && !hidesBottomBar(screen);
    const double bottom = tabBarShown ? TabBar::kHeight : 0;
    v->setFrame(Rect{0, top, s.width, s.height - top - bottom});
}

ViewController* NavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

void NavigationController::updateBar() {
    if (!bar_) return;
    ViewController* top = topViewController();
    if (!top) return;
    // The back button shows the title of the screen just below the top.
    const std::string backTitle = stack_.size() > 1 ? stack_[stack_.size() - 2]->title() : std::string();
    bar_->showItem(top->navigationItem(), top->view(), stack_.size() > 1, backTitle,
                   [this] { popViewController(true); });
    // Raised so the bar stays above the content view.
    bar_->raise();
}

bool NavigationController::accessibilityPerformEscape() {
    Button* back = bar_ ? bar_->backButton() : nullptr;
    // Escape acts only when there is a screen to go back to and the back button exists and is
    // shown; otherwise false lets the caller decide.
    if (stack_.size() < 2 || !back || back->isEffectivelyHidden()) return false;
    // Going through the button runs the same pop as a tap.
    back->sendTouchUpInside();
    return true;
}

bool NavigationController::hidesBottomBar(const ViewController* screen) const {
    // For a screen above the root, the walk starts above the root and stops at that screen, so a
    // flag on a screen pushed later does not count. Example: with stack A, B, C and B flagged,
    // both B and C hide the bar; with only C flagged, B keeps it.
    for (size_t i = 1; i < stack_.size(); ++i) {
        if (stack_[i]->hidesBottomBarWhenPushed) return true;
        if (stack_[i] == screen) break;
    }
    return false;
}

void NavigationController::updateTabBar() {
    if (auto* tabs = tabBarController()) {
        ViewController* top = topViewController();
        tabs->setTabBarHidden(top && hidesBottomBar(top));
    }
}

void NavigationController::pushViewController(ViewController* screen, bool animated) {
    dispatch::assert_main_thread("pushViewController");
    ViewController* previous = topViewController();
    screen->setParent(this);
    stack_.push_back(screen);
    // Before the view loads the screen is only stacked; viewDidLoad places it later.
    if (!isViewLoaded()) return;

    place(screen);
    const bool visible = view()->isVisible();
    // Appearance callbacks go out only while the container is on screen.
    if (visible) {
        if (previous) previous->beginAppearance(false, animated);
        screen->beginAppearance(true, animated);
    }
    updateBar();
    updateTabBar();
    const Size s = screenSize();
    auto finish = [this, previous = QPointer<ViewController>(previous), screen = QPointer<ViewController>(screen),
                   visible] {
        // The previous screen is hidden only if it is not the top again when the step finishes;
        // the QPointers cover screens destroyed in the meantime.
        if (previous && previous != topViewController()) previous->view()->hide();
        if (visible) {
            if (previous) previous->endAppearance();
            if (screen) screen->endAppearance();
        }
    };
    if (animated && visible) {
        // In from the right edge to where `place` put it (below the bar for a screen that does not extend under it).
        View* v = screen->view();
        const Rect placed = v->frame();
        // The new screen starts just past the right edge at its placed height and slides into
        // place.
        v->setFrame(Rect{s.width, placed.y, placed.width, placed.height});
        animate(
            0.3, [&] { v->setFrame(placed); }, finish);
    } else {
        // Without animation the step completes at once.
        finish();
    }
}

ViewController* NavigationController::popViewController(bool animated) {
    dispatch::assert_main_thread("popViewController");
    // The root is never popped; null tells the caller that nothing happened.
    if (stack_.size() < 2) return nullptr;
    ViewController* leaving = stack_.back();
    stack_.pop_back();
    ViewController* top = topViewController();
    const bool visible = view()->isVisible();
    // The screen below is shown before the leaving one moves, so it is revealed underneath.
    top->view()->show();
    if (visible) {
        leaving->beginAppearance(false, animated);
        top->beginAppearance(true, animated);
    }
    updateBar();
    updateTabBar();
    const Size s = screenSize();
    auto finish = [leaving = QPointer<ViewController>(leaving), top = QPointer<ViewController>(top), visible] {
        if (visible) {
            if (leaving) leaving->endAppearance();
            if (top) top->endAppearance();
        }
        if (leaving) {
            leaving->view()->hide();
            // The popped screen is deleted later, so the returned pointer is usable only until
            // control returns to the event loop.
            leaving->deleteLater();
        }
    };
    if (animated && visible) {
        animate(
            0.3,
            [&] {
                const Rect f = leaving->view()->frame();
                // The leaving screen slides out past the right edge, keeping its height.
                leaving->view()->setFrame(Rect{s.width, f.y, f.width, f.height});
            },
            finish);
    } else {
        finish();
    }
    return leaving;
}

void NavigationController::popToRootViewController(bool animated) {
    // Example: stack A, B, C, D loses C and then B without appearance calls, leaving A, D; popping
    // D then animates as one step.
    while (stack_.size() > 2) {
        ViewController* middle = stack_[stack_.size() - 2];
        stack_.erase(stack_.end() - 2);
        middle->deleteLater();
    }
    popViewController(animated);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    // The flag affects only screens placed later, since screens already placed keep their frames;
    // the bar itself is faded by alpha, not removed.
    barHidden_ = hidden;
    View* bar = navigationBar();
    if (animated)
        animate(0.3, [&] { bar->setAlpha(hidden ? 0 : 1); });
    else
        bar->setAlpha(hidden ? 0 : 1);
}

void NavigationController::viewWillAppear(bool animated) {
    // The container passes its own appearance on to the top screen only, and applies the top's tab
    // bar choice as it appears.
    if (auto* top = topViewController()) top->beginAppearance(true, animated);
    updateTabBar();
}

void NavigationController::viewDidAppear(bool) {
    if (auto* top = topViewController()) top->endAppearance();
}

void NavigationController::viewWillDisappear(bool animated) {
    if (auto* top = topViewController()) top->beginAppearance(false, animated);
}

void NavigationController::viewDidDisappear(bool) {
    if (auto* top = topViewController()) top->endAppearance();
}

}  // namespace ui
