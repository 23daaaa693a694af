#pragma once
// Reading a text as an integer the way the handset's text classes do: leading blanks, an optional sign, then the
// digits up to the first other character ("12ab" is 12, "abc" is 0); out of range saturates.

#include <climits>
#include <string_view>

namespace text {

long long leadingInteger(std::string_view text);

// The same, saturated to the range of int.
inline int leadingInt(std::string_view text) {
    const long long v = leadingInteger(text);
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

}  // namespace text
