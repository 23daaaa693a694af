/*
 * Starts the app and routes its lifecycle events. didFinishLaunchingWithOptions builds the window,
 * installs the presenters and factories that the network, call and login code use, shows the
 * launch screen, and then picks the first screen from the saved defaults. A saved, logged-in
 * account is logged in again over the network: success makes the tab shell the root and failure
 * makes the login stack the root. The login notification's observer token is shared between
 * threads and guarded by loginObserverMutex_. The destructor clears each hook that launch
 * installed, so none of them can call into the delegate after it is gone.
 */
#include "app/AppDelegate.h"

#include "app/ApplicationStateTracker.h"
#include "app/BaseTabBarController.h"
#include "calls/callscreens/IncomingCallScreen.h"
#include "common/Palette.h"
#include "login/LoginRules.h"
#include "login/LoginSession.h"
#include "login/LoginStacks.h"
#include "net/Endpoints.h"
#include "platform/Application.h"
#include "platform/DesktopNotifications.h"
#include "platform/Device.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/Url.h"
#include "platform/UserDefaults.h"
#include "push/ForcedLogout.h"
#include "screens/LaunchViewController.h"
#include "screens/NetPresenter.h"
#include "ui/AlertView.h"
#include "ui/Window.h"

namespace app {

namespace {

constexpr int kNotificationTypes = platform::kPushTypeBadge | platform::kPushTypeSound | platform::kPushTypeAlert;
constexpr const char* kAppTitle = "柯朗";

}  // namespace

AppDelegate::AppDelegate(platform::PushClient& push, sip::CallEngine& engine)
    : push_(push),
      engine_(engine),
      pushMessages_(push::PushMessageHandler::Services{
          [this](const std::string& alias) { push_.setAlias(alias); },
          [this](const std::string& message, const std::string& button) {
              // Any tap on the push message's single-button alert goes to
              // alertViewClickedButtonAtIndex, which forces a logout.
              ui::AlertView::show("", message, {button}, [this](int index) { alertViewClickedButtonAtIndex(index); });
          }}) {}

AppDelegate::~AppDelegate() {
    engine_.setIncomingCallPresenter({});
    sip::setCallEngine(nullptr);
    NetManager::setReturnToLogin({});
    NetManager::setPresenter({});
    login::setMainScreenFactory({});
    platform::application::setPresenter({});
}

ui::Window* AppDelegate::window() const {
    return window_.get();
}

BaseTabBarController* AppDelegate::bvc() const {
    return bvc_;
}

bool AppDelegate::didFinishLaunchingWithOptions(const nlohmann::json& launchOptions) {
    dispatch::assert_main_thread("AppDelegate::didFinishLaunchingWithOptions");
    using platform::Setting;
    using platform::Settings;
    // The window's size comes from the ScreenWidth and ScreenHeight settings.
    window_ = std::make_unique<ui::Window>(ui::Size{static_cast<double>(Settings::intValue(Setting::ScreenWidth)),
                                                    static_cast<double>(Settings::intValue(Setting::ScreenHeight))});
    window_->setBackgroundColor(palette::accountBackground);
    installPresenter();
    NetManager::setPresenter(screens::netPresenter());
    sip::setCallEngine(engine_);
    calls::installIncomingCallScreen();
    NetManager::setReturnToLogin([this] {
        if (window_) window_->setRootViewController(login::makeLoginStack());
    });
    // The login code uses this factory to make the main screen.
    login::setMainScreenFactory([] { return new BaseTabBarController; });
    // The message buttons then know at once whether the desktop takes a text message.
    platform::url::prepare("sms");

    // The launch screen stays the root only in the relogin branch below, until the reply replaces
    // it.
    window_->setRootViewController(new screens::LaunchViewController);
    window_->makeKeyAndVisible();
    tracker_ = new ApplicationStateTracker(window_.get(), [this](LifecycleEvent e) {
        switch (e) {
            case LifecycleEvent::WillResignActive: applicationWillResignActive(); break;
            case LifecycleEvent::DidEnterBackground: applicationDidEnterBackground(); break;
            case LifecycleEvent::WillEnterForeground: applicationWillEnterForeground(); break;
            case LifecycleEvent::DidBecomeActive: applicationDidBecomeActive(); break;
        }
    });

    auto& defaults = platform::UserDefaults::standard();
    // With no saved account the first-run stack shows; with an account but loginState false the
    // login stack shows; otherwise the saved account is logged in again.
    if (defaults.objectForKey("account").is_null()) {
        window_->setRootViewController(login::makeFirstRunStack());
    } else if (!defaults.boolForKey("loginState")) {
        window_->setRootViewController(login::makeLoginStack());
    } else {
        sendRelogin(defaults.stringForKey("account"));
    }

    registerForRemoteNotifications();
    push_.setupWithOption(launchOptions, Settings::value(Setting::PushAppKey), std::nullopt, false, std::nullopt);
    messageObserver_ =
        platform::ObserverToken(platform::kPushDidReceiveMessageNotification,
                                [this](const platform::Notification& n) { networkDidReceiveMessage(n); });
    push_.registrationIDCompletionHandler([](int resCode, const std::string& registrationID) {
        // The identifier is this device's id: the log tells only whether there is one.
        platform::logf("resCode : %d,registrationID: %s", resCode, registrationID.empty() ? "无" : "有");
    });
    return true;
}

void AppDelegate::installPresenter() {
    QPointer<ui::Window> window = window_.get();
    platform::application::setPresenter(platform::application::Presenter{
        [window](const std::string& body) {
            // The desktop's service is asked off the main thread. Without one nothing is drawn over the app (the
            // notification may have no text at all): the window asks for attention instead.
            dispatch::global_async([window, body] {
                if (platform::desktop::notify(kAppTitle, body)) return;
                dispatch::main_async([window] {
                    if (window) window->requestAttention();
                });
            });
        },
        [] { dispatch::global_async([] { platform::desktop::closeAll(); }); },
        [window](int badge) {
            dispatch::main_async([window, badge] {
                if (!window) return;
                const std::string title =
                    badge > 0 ? std::string(kAppTitle) + " (" + std::to_string(badge) + ")" : std::string(kAppTitle);
                window->setWindowTitle(QString::fromStdString(title));
            });
        }});
}

void AppDelegate::sendRelogin(const std::string& account) {
    const login::RequestPairs pairs = login::reloginPairs(account);
    // A success with a reply that could not be read still goes to reloginSucceeded, which checks
    // for it.
    NetManager::requestWithURLString(endpoints::url(endpoints::kRelogin), pairs.keys, pairs.values,
                                     guarded([this](std::optional<Json> reply) { reloginSucceeded(reply); }),
                                     guarded([this](std::optional<std::string>) { reloginFailed(); }));
}

void AppDelegate::registerForRemoteNotifications() {
    const int system = platform::device::systemMajorVersion();
    // On a system below major version 8, no registration is asked for at all.
    if (system < 8) return;
    push_.registerForRemoteNotificationTypes(
        kNotificationTypes, guarded([this](const std::vector<std::uint8_t>& token) {
            didRegisterForRemoteNotificationsWithDeviceToken(token);
        }),
        guarded([this](const std::string& error) { didFailToRegisterForRemoteNotificationsWithError(error); }));
}

void AppDelegate::reloginSucceeded(const std::optional<Json>& reply) {
    if (!reply) {
        // An unreadable reply logs nobody in: the user logs in again.
        platform::log("重新登录回复无法识别");
        // reloginFailed asserts the main thread, hence the hop through the main queue.
        dispatch::main_async(guarded([this] { reloginFailed(); }));
        return;
    }
    // The new observer replaces any earlier one and is installed before the session starts.
    platform::ObserverToken observer(platform::kPushDidLoginNotification,
                                     [this](const platform::Notification& n) { networkDidLogin(n); });
    {
        // The replaced token goes outside the lock: removing an observer waits for a call of it in progress.
        std::lock_guard lock(loginObserverMutex_);
        std::swap(loginObserver_, observer);
    }
    login::startSession(*reply);
    // Waits until the main thread has made the tab shell and set it as the root.
    dispatch::main_sync(guarded([this] {
        bvc_ = new BaseTabBarController;
        window_->setRootViewController(bvc_);
    }));
}

void AppDelegate::reloginFailed() {
    dispatch::assert_main_thread("AppDelegate::reloginFailed");
    window_->setRootViewController(login::makeLoginStack());
}

void AppDelegate::networkDidLogin(const platform::Notification&) {
    platform::log("别名设置");
    push_.setAlias(platform::UserDefaults::standard().stringForKey("account"));
    // Swapping in an empty token removes the observer after a single login. done is declared
    // before the lock, so it is destroyed after the lock is released, which follows the same rule
    // as reloginSucceeded.
    platform::ObserverToken done;
    std::lock_guard lock(loginObserverMutex_);
    std::swap(loginObserver_, done);
}

void AppDelegate::networkDidReceiveMessage(const platform::Notification& notification) {
    pushMessages_.didReceiveMessage(notification.userInfo);
}

void AppDelegate::alertViewClickedButtonAtIndex(int) {
    // ForcedLogout gets two callbacks: one destroys the call engine and the other shows the login
    // stack.
    push::ForcedLogout{[&engine = engine_] { engine.destory(); },
                       [this] {
                           if (window_) window_->setRootViewController(login::makeLoginStack());
                       }}
        .run();
}

void AppDelegate::applicationWillResignActive() {
    platform::log("将要失去活跃");
}

void AppDelegate::applicationDidEnterBackground() {
    // The account is registered with state 1 only when both registe() and deleteSip() return true.
    if (engine_.registe() && engine_.deleteSip()) engine_.registerAccountWithState(1);
    platform::log("正在后台");
}

void AppDelegate::applicationWillEnterForeground() {
    // Coming back clears the badge and all pending local notifications.
    platform::application::setBadgeNumber(0);
    platform::application::cancelAllLocalNotifications();
    dispatch::global_async([&engine = engine_] {
        // If the engine's lost flag is set, it is cleared and registration is skipped this once;
        // otherwise the account is registered with state 0, under the same two conditions as in
        // the background.
        if (engine.lost()) {
            engine.setLost(false);
            return;
        }
        if (engine.registe() && engine.deleteSip()) engine.registerAccountWithState(0);
    });
    platform::log("将要返回前台");
}

void AppDelegate::applicationDidBecomeActive() {
    platform::log("已经活跃");
}

void AppDelegate::applicationWillTerminate() {
    platform::log("将要退出");
    // The engine says goodbye to the switch before the process ends; the wait for its answer is bounded.
    engine_.destory();
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<std::uint8_t>& token) {
    platform::log("注册成功");
    // The token identifies this installation: it stays out of the log.
    push_.registerDeviceToken(token);
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(const std::string& error) {
    // The error text is appended to the log line.
    platform::log("注册失败" + error);
}

}  // namespace app
