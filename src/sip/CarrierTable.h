#pragma once
// Which carrier a dialled number belongs to, from the numbering plan's mobile prefixes.

#include <optional>
#include <string>
#include <string_view>

namespace sip {

struct Carrier {
    std::string label;        // shown on the outgoing-call screen and stored with the call record
    std::string englishName;  // for the diagnostic log
};

// The whole text must be a mobile number; blanks, "-" or a "+86" prefix make it match nothing, so callers classify
// the number exactly as typed.
std::optional<Carrier> carrierOfNumber(std::string_view number);

}  // namespace sip
