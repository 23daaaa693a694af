/*
 * Counts UTF-16 units in UTF-8 text from lead bytes alone. Continuation bytes are skipped, a lead
 * of 0xF0 or above (a four-byte sequence) counts two units, and any other lead counts one.
 */
#include "common/Utf16.h"

namespace text {
namespace {

// The UTF-16 units of the character whose UTF-8 sequence starts with `lead`.
std::size_t unitsOf(unsigned char lead) {
    return lead >= 0xF0 ? 2 : 1;
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

std::size_t utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (const char c : utf8)
        if (!isContinuation(static_cast<unsigned char>(c))) units += unitsOf(static_cast<unsigned char>(c));
    return units;
}

std::optional<std::size_t> utf8Offset(std::string_view utf8, std::size_t index) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (isContinuation(byte)) continue;
        // Returns the first lead byte at or past the index. Index 1 in a four-byte emoji followed
        // by "a" gives 4: the emoji's lead adds 2 units, and "a" then finds 2 >= 1.
        if (units >= index) return i;
        units += unitsOf(byte);
    }
    // An index equal to the text's full length is its end.
    if (units >= index) return utf8.size();
    return std::nullopt;
}

}  // namespace text
