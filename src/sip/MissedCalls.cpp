#include "sip/MissedCalls.h"

#include <cctype>
#include <climits>

#include "platform/Application.h"
#include "platform/UserDefaults.h"

namespace sip {
namespace {

// Leading blanks, an optional sign and digits, as a handset's integer reading of a text does; saturates.
long long leadingInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT_MAX) value = INT_MAX;
    }
    return negative ? -value : value;
}

}  // namespace

int missedCallCountAfter(std::string_view stored) {
    if (stored.empty()) return 1;
    const long long value = leadingInteger(stored);
    return value >= INT_MAX ? INT_MAX : static_cast<int>(value + 1);
}

void countMissedCall() {
    auto& defaults = platform::UserDefaults::standard();
    const int count = missedCallCountAfter(defaults.stringForKey("LostIcon"));
    defaults.setString("LostIcon", std::to_string(count));
    platform::application::setBadgeNumber(count);
}

}  // namespace sip
