#pragma once
// Screens side by side, one shown at a time, chosen on a tab bar of 49 points at the bottom of the screen. Each
// screen's view fills the whole screen; the bar lies over its bottom.

#include <vector>

#include "common/Palette.h"
#include "ui/ViewController.h"

namespace ui {

class TabBarController;

class TabBar : public View {
    Q_OBJECT
public:
    static constexpr double kHeight = 49;
    explicit TabBar(QWidget* parent = nullptr);

    void setItems(std::vector<TabBarItem> items);
    void setSelectedIndex(int index);
    int selectedIndex() const { return selected_; }
    // Colour of the selected item's title; the others are grey.
    void setTintColor(Color color);
    Color tintColor() const { return tint_; }
    Color unselectedColor() const { return unselected_; }
    // The bar draws no background and no top line when both are empty (null) images.
    void setBackgroundImage(const Image& image);
    void setShadowImage(const Image& image);
    bool drawsBackground() const { return !backgroundCleared_; }
    bool drawsShadowLine() const { return !shadowCleared_; }
    // Frame of item `index` in the bar.
    Rect itemFrame(int index) const;

    std::function<void(int)> onSelect;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::vector<TabBarItem> items_;
    int selected_ = 0;
    Color tint_ = palette::systemBlue;
    Color unselected_ = palette::tabUnselected;
    bool backgroundCleared_ = false, shadowCleared_ = false;
};

class TabBarController : public ViewController {
    Q_OBJECT
public:
    TabBarController();

    void setViewControllers(const std::vector<ViewController*>& screens);
    const std::vector<ViewController*>& viewControllers() const { return screens_; }
    void setSelectedIndex(int index);
    int selectedIndex() const { return selected_; }
    ViewController* selectedViewController() const;
    ViewController* childViewControllerInSight() const override { return selectedViewController(); }

    TabBar* tabBar();
    void setTabBarHidden(bool hidden);
    bool isTabBarHidden() const { return tabBarHidden_; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void placeAll();
    std::vector<ViewController*> screens_;
    TabBar* bar_ = nullptr;
    View* content_ = nullptr;
    int selected_ = 0;
    bool tabBarHidden_ = false;
};

}  // namespace ui
