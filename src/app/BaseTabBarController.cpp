/*
 * Builds the four tabs from a fixed table. Each row's class name goes through a lookup of
 * constructors. The new screen gets its title and two icons, then is wrapped in its own navigation
 * container that copies its tab item.
 */
#include "app/BaseTabBarController.h"

#include <array>
#include <map>

#include "account/MineViewController.h"
#include "calls/dialpad/CallViewController.h"
#include "common/Palette.h"
#include "contacts/AddressBookViewController.h"
#include "platform/Log.h"
#include "records/CallRecordsViewController.h"
#include "screens/BaseNavigationController.h"

namespace app {

namespace {

struct Tab {
    const char* className;
    const char* title;
    const char* imageStem;  // tab_icon_<stem>_unchecked / _pressed
};

constexpr std::array<Tab, 4> kTabs{{
    {"CallViewController", "拨号", "dial"},
    {"CallRecordsViewController", "通话记录", "calllog"},
    {"AddressBookViewController", "联系人", "contact"},
    {"MineViewController", "我", "me"},
}};

}  // namespace

ui::ViewController* BaseTabBarController::makeScreen(const std::string& className) {
    // The map is built once, on the first call. A name must match a key exactly, and each call
    // constructs a new screen.
    static const std::map<std::string, std::function<ui::ViewController*()>> makers{
        {"CallViewController", [] { return new calls::CallViewController; }},
        {"CallRecordsViewController", [] { return new records::CallRecordsViewController; }},
        {"AddressBookViewController", [] { return new contacts::AddressBookViewController; }},
        {"MineViewController", [] { return new account::MineViewController; }},
    };
    auto it = makers.find(className);
    if (it == makers.end()) {
        platform::log("未知的界面: " + className);
        return nullptr;
    }
    return it->second();
}

void BaseTabBarController::viewDidLoad() {
    ui::TabBarController::viewDidLoad();
    std::vector<ui::ViewController*> tabs;
    for (const Tab& tab : kTabs) {
        ui::ViewController* screen = makeScreen(tab.className);
        // makeScreen logs an unknown class name and returns null, so that tab is left out and the
        // bar shows fewer than four tabs.
        if (!screen) continue;
        const std::string stem = std::string("tab_icon_") + tab.imageStem;
        screen->tabBarItem().image = ui::Image::named(stem + "_unchecked@2x");
        screen->tabBarItem().selectedImage = ui::Image::named(stem + "_pressed@2x");
        screen->tabBarItem().title = tab.title;
        auto* nav = new screens::BaseNavigationController(screen);
        // The copy is taken after the screen's item is filled, so the container carries the same
        // title and icons.
        nav->tabBarItem() = screen->tabBarItem();
        tabs.push_back(nav);
    }
    setViewControllers(tabs);

    ui::TabBar* bar = tabBar();
    bar->setTintColor(palette::theme);
    // Empty images replace the bar's shadow and background images.
    bar->setShadowImage(ui::Image());
    bar->setBackgroundImage(ui::Image());
    view()->setBackgroundColor(palette::white);
}

}  // namespace app
