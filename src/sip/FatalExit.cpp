#include "sip/FatalExit.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/Log.h"

namespace sip {
namespace {

std::mutex& handlerMutex() {
    static std::mutex m;
    return m;
}

FatalHandler& handler() {
    static FatalHandler h;
    return h;
}

}  // namespace

void fatalExit(const std::string& title, int status) {
    platform::logf("PJSipManager: %s (%d)", title.c_str(), status);
    FatalHandler h;
    {
        std::lock_guard lock(handlerMutex());
        h = handler();
    }
    if (h) {
        h(title, status);
        return;
    }
    std::fflush(nullptr);
    // No static destructors: the engine thread may be the one failing, and joining it from here would never end.
    std::_Exit(1);
}

void setFatalHandler(FatalHandler h) {
    std::lock_guard lock(handlerMutex());
    handler() = std::move(h);
}

}  // namespace sip
