/*
 * Sends dialing to an installed replacement function when one is set, otherwise to the shared SIP
 * manager.
 */
#include "calls/DialOut.h"

#include "sip/PJSipManager.h"

namespace calls {

namespace {
DialFunction& replacement() {
    static DialFunction function;
    return function;
}
}  // namespace

void dialOut(const std::string& number) {
    // A non-empty replacement takes over entirely; the SIP manager is not called.
    if (const DialFunction& f = replacement()) {
        f(number);
        return;
    }
    PJSipManager::shareManager().callOutWithNumber(number);
}

void setDialFunction(DialFunction function) { replacement() = std::move(function); }

}  // namespace calls
