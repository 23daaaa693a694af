#pragma once
// A stack of screens under a navigation bar. Each screen's view fills the whole screen; the bar (status area and
// 44 points of bar, 64 in all) lies over its top.

#include <vector>

#include <QSet>

#include "common/Palette.h"
#include "ui/Label.h"
#include "ui/ViewController.h"

namespace ui {

class Button;

class NavigationBar : public View {
    Q_OBJECT
public:
    static constexpr double kHeight = 64;  // 20 of status area + 44 of bar
    explicit NavigationBar(QWidget* parent = nullptr);

    void setBarTintColor(Color color);
    Color barTintColor() const { return barTint_; }
    void setTitleColor(Color color);
    Color titleColor() const { return titleColor_; }
    void setTintColor(Color color);
    Color tintColor() const { return tint_; }
    // Drawn over the whole bar in place of the bar tint; an empty (null) image leaves the bar transparent. Nothing
    // (the default) fills the bar with its tint.
    void setBackgroundImage(std::optional<Image> image);
    const std::optional<Image>& backgroundImage() const { return backgroundImage_; }
    // The line under the bar: nothing (the default) draws the standard hairline, an empty image none.
    void setShadowImage(std::optional<Image> image);
    bool drawsHairline() const { return !shadowImage_ || !shadowImage_->isNull(); }
    // Black style: light status-bar content.
    void setBlackStyle(bool black) { blackStyle_ = black; }
    bool isBlackStyle() const { return blackStyle_; }

    Label* titleLabel() const { return title_; }

    // Shows `item`; the back button (with `backTitle`) when `showBack` and the item has no left item of its own.
    void showItem(NavigationItem& item, View* owner, bool showBack, const std::string& backTitle,
                  std::function<void()> back);
    Button* backButton() const { return back_; }
    View* leftView() const { return left_; }
    View* rightView() const { return right_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    View* makeItemView(BarButtonItem& item);
    void clearItems();
    void placeTitle();

    Color barTint_ = palette::barBackground;
    Color titleColor_ = palette::black;
    Color tint_ = palette::systemBlue;
    bool blackStyle_ = false;
    std::optional<Image> backgroundImage_, shadowImage_;
    Label* title_;
    Button* back_ = nullptr;
    View* left_ = nullptr;
    View* right_ = nullptr;
    View* titleView_ = nullptr;
    QPointer<View> owner_;
    QSet<View*> borrowed_;  // the screen's own views shown in the bar
};

class NavigationController : public ViewController {
    Q_OBJECT
public:
    explicit NavigationController(ViewController* root);

    void pushViewController(ViewController* screen, bool animated);
    ViewController* popViewController(bool animated);
    void popToRootViewController(bool animated);
    ViewController* topViewController() const;
    const std::vector<ViewController*>& viewControllers() const { return stack_; }

    NavigationBar* navigationBar();
    void setNavigationBarHidden(bool hidden, bool animated);
    bool isNavigationBarHidden() const { return barHidden_; }

    // Shows the top screen's title and items again.
    void updateBar();
    // Whether the tab bar hides while `screen` shows: once a screen pushed over the root asks so, it stays hidden
    // for every screen pushed over that one.
    bool hidesBottomBar(const ViewController* screen) const;

    // Escape presses the back button while the bar shows it.
    bool accessibilityPerformEscape() override;
    ViewController* childViewControllerInSight() const override { return topViewController(); }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void place(ViewController* screen);
    void updateTabBar();

    std::vector<ViewController*> stack_;
    NavigationBar* bar_ = nullptr;
    View* content_ = nullptr;
    bool barHidden_ = false;
};

}  // namespace ui
