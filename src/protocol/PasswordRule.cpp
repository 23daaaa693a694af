/*
 * Counts a UTF-8 text's characters and holds a password's count to the length bounds, both ends
 * included.
 */
#include "protocol/PasswordRule.h"

namespace password_rule {

std::size_t characters(std::string_view utf8) {
    std::size_t count = 0;
    for (const unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

bool lengthAcceptable(std::string_view password) {
    const std::size_t count = characters(password);
    return count >= kShortest && count <= kLongest;
}

}  // namespace password_rule
