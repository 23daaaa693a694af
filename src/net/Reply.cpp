/*
 * Turns the account server's reply text into a JSON object and decides what the client does with
 * it. read() checks nesting depth on the raw text, then parses without exceptions and keeps only
 * an object. classify() reduces "result", whatever its JSON type, to an integer through
 * integerValue() and maps it to an Action, falling back to the "msg" text. isLoggable() holds back
 * any reply that carries a password.
 */
#include "net/Reply.h"

#include <cctype>
#include <limits>

namespace reply {
namespace {

// Replies nest three levels deep; a far deeper text is not a reply, and printing or walking it would recurse
// once per level.
constexpr int kMaxDepth = 256;

// Brackets count only outside strings, so a bracket inside a quoted value does not count, even
// after a backslash escape: {"a":"[[["} reaches depth 1.
bool nestsTooDeep(std::string_view data) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : data) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// Skips leading white space, reads an optional sign and decimal digits, and stops at the first
// other character: "  -12abc" gives -12 and "" gives 0. A value past the range of long long gives
// its maximum or minimum.
long long integerFromText(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    constexpr long long kMax = std::numeric_limits<long long>::max();
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        const int digit = text[i] - '0';
        if (value > (kMax - digit) / 10) return negative ? std::numeric_limits<long long>::min() : kMax;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

}  // namespace

std::optional<Json> read(std::string_view data) {
    if (nestsTooDeep(data)) return std::nullopt;
    Json json = Json::parse(data, nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) return std::nullopt;
    return json;
}

long long integerValue(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto u = value.get<unsigned long long>();
        return u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                   ? std::numeric_limits<long long>::max()
                   : static_cast<long long>(u);
    }
    if (value.is_number_integer()) return value.get<long long>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // NaN is the only value unequal to itself; it gives 0.
        if (!(d == d)) return 0;
        // These bounds lie just inside the range of long long, so the cast below only sees values
        // it can hold.
        if (d >= 9.2e18) return std::numeric_limits<long long>::max();
        if (d <= -9.2e18) return std::numeric_limits<long long>::min();
        return static_cast<long long>(d);
    }
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_string()) return integerFromText(value.get<std::string>());
    return 0;
}

Action classify(const std::optional<Json>& reply) {
    // No JSON, or no "result", counts as success. A string result such as "118" maps like the
    // number 118.
    if (!reply || !reply->contains("result")) return Action::Success;
    switch (integerValue(reply->at("result"))) {
        case 200: return Action::Success;
        case 118: return Action::AlreadyRegistered;
        case 121: return Action::NoEnterprise;
        case 101: return Action::WrongPassword;
        case 122: return Action::ServiceClosed;
        default: break;
    }
    const auto msg = reply->find("msg");
    if (msg != reply->end() && msg->is_string() && msg->get<std::string>() == "wrong imsi!")
        return Action::SignedInElsewhere;
    return Action::Ignore;
}

bool isLoggable(const std::optional<Json>& reply) {
    return !reply || !reply->contains("password");
}

}  // namespace reply
