#pragma once
// The text of the forwarded-call notice: when the call came, who called, and the number it was forwarded to, the two
// numbers in the highlight colour.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/AttributedText.h"

namespace push {

// "20261214153648" -> "2026年12月14日15时36分48秒". Each character goes in after its part; a shorter time gets the
// characters of the parts it has, a longer one keeps its extra characters at the end.
std::string timeText(std::string_view accesstime);

// The notice for a "transfer" message's fields; absent fields read as empty texts. The colour ranges cover the
// caller's number and the forwarding number (with the line break before it), never reaching past the text.
AttributedText noticeText(const nlohmann::json& fields);

inline constexpr double kLineSpacing = 8;

}  // namespace push
