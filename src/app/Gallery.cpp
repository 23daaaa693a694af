#include "app/Gallery.h"

#include <QApplication>
#include <QElapsedTimer>
#include <filesystem>
#include <functional>
#include <vector>

#include "app/BaseTabBarController.h"
#include "app/PushMessageHandler.h"
#include "app/ViewController.h"
#include "common/Palette.h"
#include "platform/Log.h"
#include "ui/AlertView.h"
#include "ui/Toast.h"
#include "ui/Window.h"

namespace gallery {
namespace {

struct Shot {
    std::string name;
    std::function<ui::ViewController*()> make;
    std::function<void(ui::ViewController*)> prepare;  // brings the screen into the state shown
};

void settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

ui::ViewController* tabs() { return new BaseTabBarController; }

// A forwarded-call notice as the push client would deliver it.
void showNotice(ui::ViewController*) {
    const nlohmann::json message = {
        {"event", "transfer"}, {"accesstime", "20261214153648"}, {"ani", "13912345678"}, {"dnis", "13800138000"}};
    PushMessageHandler({}).didReceiveMessage({{"content", message.dump()}});
}

// The alert of an "offline" message from another device.
void showOfflineAlert(ui::ViewController*) {
    const nlohmann::json message = {{"event", "offline"}, {"imsi", "another device"}};
    PushMessageHandler({{}, [](const std::string& text, const std::string& button) {
                            ui::AlertView::show("", text, {button});
                        }})
        .didReceiveMessage({{"content", message.dump()}});
}

void selectTab(ui::ViewController* vc, int index) { static_cast<ui::TabBarController*>(vc)->setSelectedIndex(index); }

std::vector<Shot> shots() {
    return {
        {"launch", [] { return new ViewController; }, {}},
        {"tabs-dial", tabs, {}},
        {"tabs-records", tabs, [](ui::ViewController* vc) { selectTab(vc, 1); }},
        {"tabs-contacts", tabs, [](ui::ViewController* vc) { selectTab(vc, 2); }},
        {"tabs-me", tabs, [](ui::ViewController* vc) { selectTab(vc, 3); }},
        {"message", tabs, [](ui::ViewController*) { ui::showMessage("无法连接网络"); }},
        {"notice-card", tabs, showNotice},
        {"offline-alert", tabs, showOfflineAlert},
        {"loading", tabs, [](ui::ViewController*) { ui::LoadingOverlay::show(); }},
    };
}

}  // namespace

int render(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    int failures = 0;
    for (const Shot& shot : shots()) {
        ui::Window window(ui::Size{375, 667});
        window.resize(window.size().width, window.size().height);
        window.setBackgroundColor(palette::accountBackground);
        window.makeKeyAndVisible();
        ui::ViewController* root = shot.make();
        window.setRootViewController(root);
        if (shot.prepare) shot.prepare(root);
        settle(400);
        const auto path = std::filesystem::path(folder) / (shot.name + ".png");
        if (!window.grab().save(QString::fromStdString(path.string()))) {
            platform::log("无法写入 " + path.string());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace gallery
