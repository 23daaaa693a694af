/*
 * Builds and checks a signed request body. The sender writes every pair but the last, then the
 * marker and an MD5 of all pairs. The receiver finds the marker, recomputes that digest with the
 * last pair it expects, and splits the sent text back into values by the expected keys, in order.
 */
#include "protocol/Signing.h"

#include <algorithm>

#include "common/TextFunctions.h"

namespace signing {
namespace {

// Looked for with rfind in sentText, so "&secret=" held inside an earlier value does not cut the
// sent text short.
const std::string kSecretMarker = "&" + std::string(kSecretKey) + "=";

// The sent pairs of a body: everything before its digest. Nothing when the body carries no digest.
std::optional<std::string_view> sentText(std::string_view body) {
    const size_t at = body.rfind(kSecretMarker);
    if (at == std::string_view::npos) return std::nullopt;
    return body.substr(0, at);
}

}  // namespace

std::string pairsText(const std::vector<std::string>& keys, const std::vector<std::string>& values, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) text += '&';
        text += keys[i];
        text += '=';
        text += values[i];
    }
    return text;
}

std::string signedBody(const std::vector<std::string>& keys, const std::vector<std::string>& values) {
    const size_t n = std::min(keys.size(), values.size());
    const std::string all = pairsText(keys, values, n);
    // With one pair nothing is sent but the marker and digest; with none, the digest is of empty
    // text.
    const std::string sent = n >= 2 ? pairsText(keys, values, n - 1) : std::string();
    return sent + kSecretMarker + text::returnMD5String(all);
}

bool digestMatches(std::string_view body, std::string_view lastKey, std::string_view lastValue) {
    const auto sent = sentText(body);
    if (!sent) return false;
    const std::string_view digest = body.substr(sent->size() + kSecretMarker.size());
    std::string all(*sent);
    // Mirrors pairsText: with no sent pairs the last pair stands alone in the digested text, as
    // signedBody hashed it.
    if (!all.empty()) all += '&';
    all.append(lastKey).append("=").append(lastValue);
    return digest == text::returnMD5String(all);
}

std::optional<std::vector<std::string>> sentValues(std::string_view body, const std::vector<std::string>& keys) {
    const auto sent = sentText(body);
    if (!sent) return std::nullopt;
    std::vector<std::string> values;
    if (keys.empty()) {
        if (!sent->empty()) return std::nullopt;
        return values;
    }
    const std::string first = keys.front() + "=";
    if (!sent->starts_with(first)) return std::nullopt;
    size_t valueStart = first.size();
    // Keys {a,b} and sent "a=1&b=2": valueStart is 2, "&b=" is found at 3 giving "1", next is 6,
    // and the last value runs to the end, giving "2".
    for (size_t i = 1; i <= keys.size(); ++i) {
        size_t valueEnd = sent->size();
        size_t next = valueEnd;
        if (i < keys.size()) {
            const std::string marker = "&" + keys[i] + "=";
            // The first match wins, so a value holding the next key's marker ends there; the last
            // value keeps any text after it.
            valueEnd = sent->find(marker, valueStart);
            if (valueEnd == std::string_view::npos) return std::nullopt;
            next = valueEnd + marker.size();
        }
        values.emplace_back(sent->substr(valueStart, valueEnd - valueStart));
        valueStart = next;
    }
    return values;
}

}  // namespace signing
