#pragma once
// What the shot files share: the tab shell, finding a screen in it, the sample data, and the web site's pages.

#include <functional>
#include <memory>
#include <string>

namespace contacts {
class AddressBookViewController;
}
namespace ui {
class ViewController;
class NavigationController;
class WebView;
}  // namespace ui

namespace gallery {

// The tab shell as the app shows it after a login, on its first tab.
ui::ViewController* tabs();
void selectTab(ui::ViewController* tabs, int index);

// The first and the top screen of a navigation stack.
ui::ViewController* firstScreen(ui::ViewController* navigation);
ui::ViewController* topScreen(ui::ViewController* navigation);
template <typename Screen>
Screen* rootOf(ui::ViewController* navigation) {
    return static_cast<Screen*>(firstScreen(navigation));
}
template <typename Screen>
Screen* topOf(ui::ViewController* navigation) {
    return static_cast<Screen*>(topScreen(navigation));
}

// The gallery's account, with a phone book and a few handset contacts for the screens that show them.
void seedData();

// The contacts tab selected and showing the gallery's company directory; no request leaves (no network), so no
// message shows.
contacts::AddressBookViewController* contactsTab(ui::ViewController* tabs);

// The service's web site on loopback, serving the local stack's pages (dev/web of the checkout), on a port of its
// own. The web-site setting keeps its value (the about screen shows it): only the screens made by onPageSite() load
// their pages from here.
class PageServer {
public:
    PageServer();
    ~PageServer();

private:
    struct Running;
    std::unique_ptr<Running> running_;
};

// A screen made by `make` while the web-site setting points at the gallery's site: the screens that load a page as
// they are made. showPage() points the setting back.
std::function<ui::ViewController*()> onPageSite(std::function<ui::ViewController*()> make);

// Waits until `view` shows its page (its load ended, its text read and a frame of it drawn) or gave it up: from then
// on every rendering is the same. A page not shown (no text, or nothing of it drawn) is noted in the log and counted.
void showPage(ui::WebView* view);
// How many pages were not shown.
int pagesNotShown();

}  // namespace gallery
