/*
 * Keeps the missed-call count as text under the "LostIcon" default, adds one for each missed call,
 * and shows the new count as the app's badge.
 */
#include "sip/MissedCalls.h"

#include <cctype>
#include <climits>

#include "common/IntegerText.h"
#include "platform/Application.h"
#include "platform/UserDefaults.h"

namespace sip {
// Empty gives 1; otherwise the leading integer plus one, capped at INT_MAX, so "7" gives 8.
int missedCallCountAfter(std::string_view stored) {
    if (stored.empty()) return 1;
    const long long value = text::leadingInt(stored);
    return value >= INT_MAX ? INT_MAX : static_cast<int>(value + 1);
}

void countMissedCall() {
    auto& defaults = platform::UserDefaults::standard();
    const int count = missedCallCountAfter(defaults.stringForKey("LostIcon"));
    defaults.setString("LostIcon", std::to_string(count));
    platform::application::setBadgeNumber(count);
}

}  // namespace sip
