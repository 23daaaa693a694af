#include "Stage.h"

#include <httplib.h>

#include <QElapsedTimer>
#include <QImage>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Settle.h"
#include "app/BaseTabBarController.h"
#include "contacts/AddressBookViewController.h"
#include "contacts/DepartMent.h"
#include "platform/ContactStore.h"
#include "platform/Log.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "protocol/Json.h"
#include "store/ContactImport.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/WebView.h"

namespace gallery {

ui::ViewController* tabs() {
    return new app::BaseTabBarController;
}

void selectTab(ui::ViewController* tabs, int index) {
    static_cast<ui::TabBarController*>(tabs)->setSelectedIndex(index);
}

ui::ViewController* firstScreen(ui::ViewController* navigation) {
    return static_cast<ui::NavigationController*>(navigation)->viewControllers().front();
}

ui::ViewController* topScreen(ui::ViewController* navigation) {
    return static_cast<ui::NavigationController*>(navigation)->topViewController();
}

void seedData() {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("account", "gallery");
    defaults.setBool("book", true);
    store::addToPhoneBook({{"张三", "13800138000"},
                           {"李四", "13812345678"},
                           {"王五", "13855556666"},
                           {"赵六", "13866667777"},
                           {"前台", "13900001111"}});
    auto& contacts = platform::ContactStore::shared();
    contacts.setAuthorizationStatus(platform::ContactStore::AuthorizationStatus::Authorized);
    if (contacts.enumerateContacts().value_or(std::vector<platform::Contact>{}).empty()) {
        // A contact as the user would add one: a name and one number.
        const auto contact = [](const char* given, const char* family, const char* label, const char* number) {
            platform::Contact made;
            made.givenName = given;
            made.familyName = family;
            made.phoneNumbers = {{label, number}};
            return made;
        };
        platform::Contact a = contact("明", "陈", platform::kLabelPhoneNumberMobile, "13700001234");
        platform::Contact b = contact("芳", "林", platform::kLabelHome, "01088889999");
        contacts.addContact(a);
        contacts.addContact(b);
    }
}

namespace {

// A small company directory, as the demo server gives it.
std::shared_ptr<const contacts::Directory> galleryDirectory() {
    const auto person = [](const char* department, const char* name, const char* sex, const char* cornet,
                           const char* mobile) {
        return Json::array({department, name, sex, cornet, mobile, "", "demo@kelang.example", "025-66880000", "wx_demo",
                            "weibo.example/demo", "", "", "0", mobile});
    };
    const Json reply = {
        {"department",
         {{"101", {"0", "总经办"}},
          {"102", {"0", "销售部"}},
          {"10201", {"102", "华东区"}},
          {"10202", {"102", "华南区"}},
          {"103", {"0", "技术部"}},
          {"105", {"0", "市场部"}},
          {"10501", {"105", "北区"}},
          {"10502", {"105", "西区"}},
          {"106", {"0", "财务部"}}}},
        {"userInfo",
         {{"u1", person("101", "张伟", "1", "8001", "13800000001")},
          {"u2", person("101", "演示账号", "1", "8000", "13800000000")},
          {"u3", person("102", "王芳", "0", "8002", "13800000002")},
          {"u4", person("10201", "李娜", "0", "8003", "13800000003")},
          {"u5", person("10201", "刘洋", "1", "8004", "13800000004")},
          {"u6", person("10201", "张敏", "0", "8005", "13800000005")}}},
    };
    return contacts::Directory::read(reply.dump()).value_or(nullptr);
}

}  // namespace

contacts::AddressBookViewController* contactsTab(ui::ViewController* tabs) {
    platform::Reachability::forceStatus(false);
    selectTab(tabs, 2);
    auto* nav = static_cast<ui::TabBarController*>(tabs)->viewControllers().at(2);
    auto* screen = static_cast<contacts::AddressBookViewController*>(firstScreen(nav));
    screen->replaceDirectory(galleryDirectory());
    settle(50);  // the first download ends (nothing was sent)
    platform::Reachability::forceStatus(std::nullopt);
    return screen;
}

namespace {
std::string site;      // the gallery's web site, while it runs
std::string lastSite;  // the web-site setting before onPageSite() changed it
}  // namespace

std::function<ui::ViewController*()> onPageSite(std::function<ui::ViewController*()> make) {
    return [make] {
        lastSite = platform::Settings::value(platform::Setting::WebSite);
        if (!site.empty()) platform::Settings::set(platform::Setting::WebSite, site);
        return make();
    };
}

struct PageServer::Running {
    httplib::Server server;
    std::thread thread;
};

PageServer::PageServer() : running_(std::make_unique<Running>()) {
    httplib::Server& server = running_->server;
    if (!server.set_mount_point("/", KELANG_WEB_PAGES)) platform::log("网页: 没有本地网站的网页 " KELANG_WEB_PAGES);
    // One request per connection: the server stops at once, with no connection of the engine's kept open.
    server.set_keep_alive_max_count(1);
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        platform::log("网页: 本地网站无法启动");
        running_.reset();
        return;
    }
    running_->thread = std::thread([&server] { server.listen_after_bind(); });
    site = "http://127.0.0.1:" + std::to_string(port);
}

PageServer::~PageServer() {
    if (!running_) return;
    site.clear();
    running_->server.stop();
    running_->thread.join();
}

namespace {

int notShown = 0;

// Whether every pixel of `image` has one colour.
bool uniform(const QImage& image) {
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb first = pixels.isNull() ? 0 : pixels.pixel(0, 0);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            if (line[x] != first) return false;
    }
    return true;
}

// The view counts as shown at the first repaint of the engine's widget after the load ended, which may still show
// the picture from before the load (nothing, or the page before it): the engine's first frame of the page comes one
// or two renders later (10-50 ms). From then on its frames are the same, so the page is waited for until the view
// shows more than one colour and has stayed the same for this long.
constexpr int kStillMs = 300;

void waitForFirstFrame(ui::WebView* view, int atMostMs) {
    QImage last;
    QElapsedTimer unchanged;
    unchanged.start();
    waitUntil(
        [&] {
            QImage now = view->grab().toImage();
            if (now != last) {
                last = std::move(now);
                unchanged.restart();
                return false;
            }
            return !uniform(last) && unchanged.elapsed() >= kStillMs;
        },
        atMostMs);
}

}  // namespace

void showPage(ui::WebView* view) {
    // The first page starts the browser engine.
    constexpr int kPageMs = 10000;
    if (view) {
        waitUntil([&] { return !view->isLoading(); }, kPageMs);
        if (!view->plainText().empty()) waitForFirstFrame(view, kPageMs);
    }
    settle();
    if (!lastSite.empty()) platform::Settings::set(platform::Setting::WebSite, std::exchange(lastSite, {}));
    // Shown: an address, a text, and a picture of them (more than one colour).
    if (view && !view->url().empty() && !view->plainText().empty() && !uniform(view->grab().toImage())) return;
    platform::log(std::string("网页未显示 ") + (view ? view->url() : ""));
    ++notShown;
}

int pagesNotShown() {
    return notShown;
}

}  // namespace gallery
