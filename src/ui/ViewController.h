#pragma once
// A screen: it owns one view, made on first use (loadView, then viewDidLoad), and appears in a window, in a
// navigation or tab container, or presented over another screen. Containers and presenters own their screens.

#include <functional>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>

#include "ui/Image.h"
#include "ui/View.h"

class QKeyEvent;

namespace ui {

class NavigationController;
class TabBarController;
class Window;

struct BarButtonItem {
    std::string title;
    Image image;
    View* customView = nullptr;  // the screen's own view, shown in the bar
    std::function<void()> action;
};

struct NavigationItem {
    std::string title;
    View* titleView = nullptr;  // the screen's own view, shown in the bar
    std::optional<BarButtonItem> leftBarButtonItem;
    std::optional<BarButtonItem> rightBarButtonItem;
    bool hidesBackButton = false;
};

struct TabBarItem {
    std::string title;
    Image image;
    Image selectedImage;
};

enum class ModalTransitionStyle { CoverVertical = 0, FlipHorizontal = 1, CrossDissolve = 2 };

// Which edges of the screen a screen's view reaches under the containers' bars.
enum class RectEdge { None, All };

class ViewController : public QObject {
    Q_OBJECT
public:
    ViewController();
    ~ViewController() override;

    View* view();
    bool isViewLoaded() const { return view_ != nullptr; }

    void setTitle(const std::string& title);
    const std::string& title() const { return title_; }
    NavigationItem& navigationItem() { return navigationItem_; }
    TabBarItem& tabBarItem() { return tabBarItem_; }

    // Set before the screen is pushed: the tab bar hides while it is the top screen.
    bool hidesBottomBarWhenPushed = false;
    // How an animated presentation and its dismissal look: sliding up and down, or fading in and out.
    ModalTransitionStyle modalTransitionStyle = ModalTransitionStyle::CoverVertical;
    // All: a navigation container lays the view over the whole screen, under its bars; None: between the navigation
    // bar and the tab bar (when they show).
    RectEdge edgesForExtendedLayout = RectEdge::All;

    ViewController* parentViewController() const;
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;
    ViewController* presentingViewController() const { return presenting_; }
    ViewController* presentedViewController() const { return presented_; }
    Window* window() const;

    // Covers the window with `screen` (sliding up when animated); this screen owns it until it is dismissed.
    void presentViewController(ViewController* screen, bool animated, std::function<void()> completion = {});
    // Dismisses the screen this one presented, or, when it presents none, this screen itself.
    void dismissViewController(bool animated, std::function<void()> completion = {});

    // Containers call these around changes of what is shown.
    void beginAppearance(bool appearing, bool animated);
    void endAppearance();

    // The screen that shows `view`: starting at the view's container, the first view up the chain that is a
    // screen's own view gives that screen; null when the chain ends without one.
    static ViewController* showing(const QWidget* view);

    // Takes `child` as a child screen (its view is placed by the caller).
    void addChildViewController(ViewController* child);
    std::vector<ViewController*> childViewControllers() const;
    // Puts the child `to`'s view where the child `from`'s view is (same superview, same frame) with a flip from the
    // left over `seconds`, the two children told of their appearance around it; `completion` runs on the main
    // thread when the flip is over (asynchronously also without animations).
    void transitionFromViewController(ViewController* from, ViewController* to, double seconds,
                                      std::function<void()> completion = {});

    // The desktop's keyboard. The window gives the keys that nothing on screen took (a field being edited takes
    // what it types) to the screens in sight, the deepest first, then each screen that holds it, up to the one
    // presented over the rest; a screen returns whether it took the key. By default none does.
    virtual bool pressesBegan(QKeyEvent& /*event*/) { return false; }
    virtual bool pressesEnded(QKeyEvent& /*event*/) { return false; }
    // Goes back one screen, as Escape asks (asked in the same order): a navigation container pops its top screen as
    // its back button does; a presented screen with a way out (its cancel) takes it. Returns whether it went back;
    // by default a screen has no way back of its own.
    virtual bool accessibilityPerformEscape() { return false; }
    // The child screen in sight: the selected or top one of a container, else the last child whose view shows.
    virtual ViewController* childViewControllerInSight() const;

protected:
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    void setView(View* view);
    // Size of the screen in points.
    static Size screenSize();
    friend class NavigationController;
    friend class TabBarController;

private:
    QPointer<View> view_;
    std::string title_;
    NavigationItem navigationItem_;
    TabBarItem tabBarItem_;
    QPointer<ViewController> presenting_;
    QPointer<ViewController> presented_;
    enum class Appearance { Gone, Appearing, Shown, Disappearing } appearance_ = Appearance::Gone;
    bool appearingAnimated_ = false;
};

}  // namespace ui
