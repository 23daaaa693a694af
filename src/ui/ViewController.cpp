/*
 * Gives each screen its view on first use, ties that view back to the screen through a Qt property
 * so any widget can find the screen showing it, and walks the QObject parent chain to find
 * containers. A small appearance state machine turns repeated begin and end calls into single
 * will/did callbacks. Presentation links a host and its screen through presented_ and presenting_,
 * always over the top-most presented screen, and animates a 0.3 s slide or fade in both
 * directions.
 */
#include "ui/ViewController.h"

#include "platform/Dispatch.h"
#include "platform/Settings.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace ui {

ViewController::ViewController() = default;

ViewController::~ViewController() {
    // The presented screen is also a QObject child of this one; deleting it here nulls the
    // QPointer, so QObject's own child cleanup does not delete it a second time.
    if (presented_) delete presented_.data();
    if (view_) delete view_.data();
}

Size ViewController::screenSize() {
    using platform::Setting;
    using platform::Settings;
    return Size{static_cast<double>(Settings::intValue(Setting::ScreenWidth)),
                static_cast<double>(Settings::intValue(Setting::ScreenHeight))};
}

// loadView may be overridden without setting a view, so a full-screen plain view is made in that
// case; viewDidLoad then runs once per view made.
View* ViewController::view() {
    if (!view_) {
        dispatch::assert_main_thread("ViewController::view");
        loadView();
        if (!view_) setView(new View(Rect{0, 0, screenSize().width, screenSize().height}));
        viewDidLoad();
    }
    return view_;
}

void ViewController::loadView() {
    setView(new View(Rect{0, 0, screenSize().width, screenSize().height}));
}

namespace {
constexpr char kScreenProperty[] = "kelangScreen";
}

void ViewController::setView(View* view) {
    view_ = view;
    // showing() reads this property to map a view back to its screen.
    if (view) view->setProperty(kScreenProperty, QVariant::fromValue(static_cast<QObject*>(this)));
}

ViewController* ViewController::showing(const QWidget* view) {
    // The search starts at the parent, so passing a screen's root view yields the screen around
    // it, not the screen itself.
    for (const QWidget* w = view ? view->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* screen = qobject_cast<ViewController*>(w->property(kScreenProperty).value<QObject*>())) return screen;
    }
    return nullptr;
}

void ViewController::setTitle(const std::string& title) {
    title_ = title;
    navigationItem_.title = title;
    if (auto* nav = navigationController()) nav->updateBar();
}

ViewController* ViewController::parentViewController() const {
    return qobject_cast<ViewController*>(parent());
}

NavigationController* ViewController::navigationController() const {
    for (QObject* p = parent(); p; p = p->parent())
        if (auto* nav = qobject_cast<NavigationController*>(p)) return nav;
    return nullptr;
}

TabBarController* ViewController::tabBarController() const {
    for (QObject* p = parent(); p; p = p->parent())
        if (auto* tab = qobject_cast<TabBarController*>(p)) return tab;
    return nullptr;
}

Window* ViewController::window() const {
    QWidget* w = view_ ? view_->window() : nullptr;
    return qobject_cast<Window*>(w);
}

void ViewController::addChildViewController(ViewController* child) {
    child->setParent(this);
}

std::vector<ViewController*> ViewController::childViewControllers() const {
    std::vector<ViewController*> out;
    for (QObject* o : children())
        if (auto* vc = qobject_cast<ViewController*>(o); vc && vc != presented_) out.push_back(vc);
    return out;
}

ViewController* ViewController::childViewControllerInSight() const {
    const std::vector<ViewController*> children = childViewControllers();
    // Goes from the last-added child backwards, so the most recent visible child wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->isViewLoaded() && (*it)->view_->isVisible() && !(*it)->view_->isEffectivelyHidden()) return *it;
    return nullptr;
}

// Calling again in the same direction does nothing. For example, a second begin(true) while
// Appearing sends no second viewWillAppear, but it does overwrite the stored animated flag.
void ViewController::beginAppearance(bool appearing, bool animated) {
    appearingAnimated_ = animated;
    if (appearing && appearance_ != Appearance::Shown && appearance_ != Appearance::Appearing) {
        view();
        appearance_ = Appearance::Appearing;
        viewWillAppear(animated);
    } else if (!appearing && appearance_ != Appearance::Gone && appearance_ != Appearance::Disappearing) {
        appearance_ = Appearance::Disappearing;
        viewWillDisappear(animated);
    }
}

void ViewController::endAppearance() {
    // Only the transitional states move on, so an end without a begin is a no-op.
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Shown;
        viewDidAppear(appearingAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Gone;
        viewDidDisappear(appearingAnimated_);
    }
}

void ViewController::presentViewController(ViewController* screen, bool animated, std::function<void()> completion) {
    dispatch::assert_main_thread("presentViewController");
    ViewController* host = this;
    while (host->presented_) host = host->presented_;  // the new screen goes over the top-most one
    Window* win = host->window();
    if (!win) win = Window::keyWindow();
    // With no window at all, the screen is not taken and the completion never runs.
    if (!win) return;

    screen->setParent(host);
    host->presented_ = screen;
    screen->presenting_ = host;
    View* v = screen->view();
    const Size size = screenSize();
    win->addPresentedView(v);
    screen->beginAppearance(true, animated);
    if (animated) {
        const bool fade = screen->modalTransitionStyle == ModalTransitionStyle::CrossDissolve;
        // A slide starts one screen height down (on an 800-point screen, at y = 800) and moves to
        // y = 0; a fade starts in place at alpha 0.
        v->setFrame(Rect{0, fade ? 0 : size.height, size.width, size.height});
        if (fade) v->setAlpha(0);
        animate(
            0.3,
            [&] {
                v->setFrame(Rect{0, 0, size.width, size.height});
                if (fade) v->setAlpha(1);
            },
            [screen = QPointer<ViewController>(screen), completion] {
                if (screen) screen->endAppearance();
                if (completion) completion();
            });
    } else {
        v->setFrame(Rect{0, 0, size.width, size.height});
        screen->endAppearance();
        // The completion is queued so that it runs after this call returns, as it does on the
        // animated path.
        if (completion) dispatch::main_async(completion);
    }
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    dispatch::assert_main_thread("dismissViewController");
    ViewController* screen = presented_ ? presented_.data() : this;
    ViewController* presenter = screen->presenting_;
    // A screen that was never presented is left as is, and its completion is not called.
    if (!presenter) return;
    // The links are cut at once, so the presenter can present again before this dismissal's
    // animation ends.
    presenter->presented_ = nullptr;
    screen->presenting_ = nullptr;
    screen->beginAppearance(false, animated);
    const Size size = screenSize();
    auto finish = [screen = QPointer<ViewController>(screen), completion] {
        if (screen) {
            screen->endAppearance();
            screen->view()->hide();
            // deleteLater frees the screen, and its destructor frees its view and anything it
            // presented.
            screen->deleteLater();
        }
        if (completion) completion();
    };
    if (animated) {
        View* v = screen->view();
        if (screen->modalTransitionStyle == ModalTransitionStyle::CrossDissolve)
            animate(
                0.3, [&] { v->setAlpha(0); }, finish);
        else
            animate(
                0.3,
                [&] {
                    // The slide runs back down until the view's top is at the screen's bottom
                    // edge.
                    v->setFrame(Rect{0, size.height, size.width, size.height});
                },
                finish);
    } else {
        finish();
    }
}

}  // namespace ui
