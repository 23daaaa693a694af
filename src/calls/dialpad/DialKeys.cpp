/*
 * Maps the twelve pad positions in both directions: an item index to its key image and to the
 * character it appends, and a typed character back to its index. All three share one order: 1 to
 * 9, then *, 0 and #.
 */
#include "calls/dialpad/DialKeys.h"

namespace calls {

const std::vector<std::string>& dialKeyImageNames() {
    static const std::vector<std::string> names{
        "dial_1_default",     "dial_2abc_default", "dial_3def_default",  "dial_4ghi_default",
        "dial_5_default",     "dial_6mno_default", "dial_7pqrs_default", "dial_8tuv_default",
        "dial_9wxyz_default", "dial_,_default",    "dial_0+_default",    "dial_#_default",
    };
    return names;
}

std::string characterForKey(int index) {
    // Indexes 0 to 8 append their index plus one, so index 4 appends "5".
    if (index >= 0 && index <= 8) return std::to_string(index + 1);
    switch (index) {
        case 9: return "*";  // the key whose image is named with a comma
        case 10: return "0";
        case 11: return "#";
        default: return {};
    }
}

int keyForCharacter(char c) {
    // This is the inverse of characterForKey: '5' gives 4, whose key appends "5".
    if (c >= '1' && c <= '9') return c - '1';
    switch (c) {
        case '*': return 9;
        case '0': return 10;
        case '#': return 11;
        default: return -1;
    }
}

}  // namespace calls
