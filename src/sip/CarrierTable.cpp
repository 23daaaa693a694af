/*
 * Finds a carrier by matching the whole number against regular expressions. A number must first
 * fit the general mobile pattern or one of the carrier patterns; the first carrier pattern, in
 * table order, that matches then gives the label. The patterns are compiled once, in
 * function-local statics, on first use.
 */
#include "sip/CarrierTable.h"

#include <regex>

namespace sip {
namespace {

struct Pattern {
    std::regex regex;
    Carrier carrier;
};

const std::regex& anyMobile() {
    static const std::regex r(R"(^1(3[0-9]|5[0-35-9]|8[025-9])\d{8}$)");
    return r;
}

// Tested in this order; the three lie inside the mobile pattern and together cover it.
const Pattern (&carriers())[3] {
    static const Pattern table[3] = {
        {std::regex(R"(^1(34[0-8]|(3[5-9]|5[017-9]|8[278])\d)\d{7}$)"), {"中国移动", "China Mobile"}},
        {std::regex(R"(^1((33|53|8[09])[0-9]|349)\d{7}$)"), {"中国电信", "China Telecom"}},
        {std::regex(R"(^1(3[0-2]|5[256]|8[56])\d{8}$)"), {"中国联通", "China Unicom"}},
    };
    return table;
}

}  // namespace

std::optional<Carrier> carrierOfNumber(std::string_view number) {
    const std::string text(number);
    bool any = std::regex_match(text, anyMobile());
    // Including the carrier patterns means any number one of them matches passes this check, even
    // one outside the general pattern.
    for (const Pattern& p : carriers()) any = any || std::regex_match(text, p.regex);
    if (!any) return std::nullopt;
    for (const Pattern& p : carriers())
        if (std::regex_match(text, p.regex)) return p.carrier;
    // A number that fits the general mobile pattern but none of the carrier patterns gets no
    // carrier.
    return std::nullopt;
}

}  // namespace sip
