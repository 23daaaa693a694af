/*
 * Holds the app state and badge number in atomics and passes notifications and badge changes to an
 * installed presenter. Each call copies the presenter's function under the mutex and calls it
 * after releasing the mutex, so a callback that calls setPresenter() does not deadlock.
 */
#include "platform/Application.h"

#include <atomic>
#include <mutex>

#include "platform/Log.h"

namespace platform::application {
namespace {

std::atomic<State> gState{State::Active};
std::atomic<int> gBadge{0};

std::mutex& presenterMutex() {
    static std::mutex m;
    return m;
}

Presenter& presenter() {
    static Presenter p;
    return p;
}

}  // namespace

State state() {
    return gState.load();
}

void setState(State s) {
    gState = s;
}

int badgeNumber() {
    return gBadge.load();
}

void setBadgeNumber(int number) {
    gBadge = number;
    std::function<void(int)> changed;
    {
        std::lock_guard lock(presenterMutex());
        changed = presenter().badgeChanged;
    }
    if (changed) changed(number);
}

void presentLocalNotification(const std::string& body) {
    std::function<void(const std::string&)> notify;
    {
        std::lock_guard lock(presenterMutex());
        notify = presenter().notify;
    }
    // With no presenter, the body only goes to the log.
    if (notify)
        notify(body);
    else
        log("本地通知: " + body);
}

void cancelAllLocalNotifications() {
    std::function<void()> cancel;
    {
        std::lock_guard lock(presenterMutex());
        cancel = presenter().cancelAll;
    }
    if (cancel) cancel();
}

void setPresenter(Presenter p) {
    std::lock_guard lock(presenterMutex());
    presenter() = std::move(p);
}

}  // namespace platform::application
