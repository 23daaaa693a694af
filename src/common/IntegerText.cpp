/*
 * Reads the integer at the start of a text by skipping blanks and one sign, then adding up decimal
 * digits until the first other character, saturating on overflow.
 */
#include "common/IntegerText.h"

#include <cctype>
#include <limits>

namespace text {

long long leadingInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    constexpr long long kMax = std::numeric_limits<long long>::max();
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        const int digit = text[i] - '0';
        // This stops before value * 10 + digit could pass the maximum: the remaining digits are
        // dropped and the result is the maximum, or the minimum for a negative text.
        if (value > (kMax - digit) / 10) return negative ? std::numeric_limits<long long>::min() : kMax;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

}  // namespace text
