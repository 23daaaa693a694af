#pragma once
// The application delegate: the launch sequence (window, launch screen, the first real screen, the relogin of a
// user who is still logged in, the push client), the SIP account across background and foreground, the badge and
// local notifications, and the hand-over of push registrations and messages. It is handed the push client and the
// SIP engine it works with, and installs the engine for the login and the call screens at launch.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>

#include "net/NetManager.h"
#include "platform/NotificationCenter.h"
#include "platform/PushClient.h"
#include "push/PushMessageHandler.h"
#include "sip/CallEngine.h"

namespace ui {
class Window;
}

namespace app {

class ApplicationStateTracker;
class BaseTabBarController;

class AppDelegate {
public:
    // Both outlive the delegate.
    AppDelegate(platform::PushClient& push, sip::CallEngine& engine);
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    bool didFinishLaunchingWithOptions(const nlohmann::json& launchOptions);

    void networkDidLogin(const platform::Notification& notification);
    // Custom push messages; userInfo["content"] is the message's text.
    void networkDidReceiveMessage(const platform::Notification& notification);
    // Any button of the "offline" alert: the forced logout.
    void alertViewClickedButtonAtIndex(int buttonIndex);

    void applicationWillResignActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationDidBecomeActive();
    void applicationWillTerminate();

    void didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<std::uint8_t>& token);
    void didFailToRegisterForRemoteNotificationsWithError(const std::string& error);

    ui::Window* window() const;
    BaseTabBarController* bvc() const;

    // The relogin's continuations (public for the request; tests call them as the request would).
    void reloginSucceeded(const std::optional<Json>& reply);
    void reloginFailed();

private:
    void installPresenter();
    void sendRelogin(const std::string& account);
    void registerForRemoteNotifications();

    // Runs `f` only while this delegate lives (callbacks may arrive after it is gone, e.g. in tests).
    template <typename F>
    auto guarded(F f) {
        return [weak = std::weak_ptr<int>(alive_), f](auto&&... args) {
            if (weak.lock()) f(std::forward<decltype(args)>(args)...);
        };
    }

    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    platform::PushClient& push_;
    sip::CallEngine& engine_;
    push::PushMessageHandler pushMessages_;
    std::unique_ptr<ui::Window> window_;
    QPointer<BaseTabBarController> bvc_;
    ApplicationStateTracker* tracker_ = nullptr;
    platform::ObserverToken messageObserver_;
    std::mutex loginObserverMutex_;
    platform::ObserverToken loginObserver_;
};

}  // namespace app
