#pragma once
// How a request's typed result reaches the screen that asked: on the main thread, and only while that screen
// lives. A reply is read on the request's own queue and the result handed over with deliver(); the screen wraps its
// reaction in whileAlive() so that a reply arriving after it has gone does nothing.

#include <QObject>
#include <QPointer>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/Dispatch.h"

namespace net {

// Calls `done(result...)` on the main thread: at once when already there (a failure, which the client reports on
// the main thread, keeps its place before the request's end), else in turn with other main-thread work.
template <typename... Result>
void deliver(const std::function<void(Result...)>& done, std::type_identity_t<Result>... result) {
    if (!done) return;
    if (dispatch::is_main_thread()) {
        done(std::move(result)...);
        return;
    }
    dispatch::main_async([done, ... result = std::move(result)]() mutable { done(std::move(result)...); });
}

// `reaction` made to run only while `owner` lives; call the result on the main thread.
template <typename F>
auto whileAlive(QObject* owner, F reaction) {
    return [owner = QPointer<QObject>(owner), reaction = std::move(reaction)](auto&&... args) {
        if (owner) reaction(std::forward<decltype(args)>(args)...);
    };
}

}  // namespace net
