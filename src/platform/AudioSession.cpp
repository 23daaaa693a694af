/*
 * Keeps the audio category and options under one mutex and derives the output route from them.
 * Each category or handler change recomputes the route and passes it to the installed handler
 * outside the lock, recording whether a device took it.
 */
#include "platform/AudioSession.h"

#include "platform/Log.h"

namespace platform {
namespace {

// Only PlayAndRecord with the DefaultToSpeaker bit picks the loudspeaker: options 9 with
// PlayAndRecord give Speaker, while options 8 with Playback give Default.
AudioSession::Route routeFor(AudioSession::Category category, unsigned options) {
    return category == AudioSession::Category::PlayAndRecord && (options & AudioSession::DefaultToSpeaker)
               ? AudioSession::Route::Speaker
               : AudioSession::Route::Default;
}

}  // namespace

AudioSession& AudioSession::sharedInstance() {
    static AudioSession session;
    return session;
}

void AudioSession::setCategory(Category category, unsigned options) {
    std::unique_lock lock(mutex_);
    category_ = category;
    options_ = options;
    applyRouteLocked(lock);
}

AudioSession::Category AudioSession::category() const {
    std::lock_guard lock(mutex_);
    return category_;
}

unsigned AudioSession::categoryOptions() const {
    std::lock_guard lock(mutex_);
    return options_;
}

void AudioSession::setActive(bool active) {
    std::lock_guard lock(mutex_);
    active_ = active;
}

bool AudioSession::isActive() const {
    std::lock_guard lock(mutex_);
    return active_;
}

AudioSession::Route AudioSession::currentRoute() const {
    std::lock_guard lock(mutex_);
    return routeFor(category_, options_);
}

void AudioSession::setRouteHandler(std::function<bool(Route)> handler) {
    std::unique_lock lock(mutex_);
    handler_ = std::move(handler);
    applyRouteLocked(lock);
}

bool AudioSession::routeApplied() const {
    std::lock_guard lock(mutex_);
    return routeApplied_;
}

void AudioSession::applyRouteLocked(std::unique_lock<std::mutex>& lock) {
    const Route route = routeFor(category_, options_);
    auto handler = handler_;
    // Recorded before unlocking, so a change made while the handler runs can be detected below.
    applied_ = route;
    lock.unlock();  // the handler may talk to the audio devices for a while
    const bool applied = handler && handler(route);
    if (!handler || !applied)
        log(route == Route::Speaker ? "音频输出: 扬声器 (仅记录)" : "音频输出: 默认设备 (仅记录)");
    lock.lock();
    // If another change set a different route in the meantime, this older result is dropped and
    // the newer call's result stands.
    if (applied_ == route) routeApplied_ = applied;
}

}  // namespace platform
