#pragma once
// The signed body of an account-server request, shared by the client and the reference server.
// Pairs are written "key=value" and joined by "&", as they are: no percent-encoding, so a value may itself hold
// "&" or "=". The last pair (the token) is never sent; it only enters the digest, which follows the sent pairs as
// "&secret=<md5 of all pairs>".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace signing {

inline constexpr std::string_view kSecretKey = "secret";

// The pairs written and joined, the first `count` of them.
std::string pairsText(const std::vector<std::string>& keys, const std::vector<std::string>& values, size_t count);

// The body that goes on the wire for these pairs (keys and values parallel; extra keys or values are ignored).
std::string signedBody(const std::vector<std::string>& keys, const std::vector<std::string>& values);

// Receiving side: whether `body` carries the digest of its own sent pairs followed by the pair
// `lastKey`=`lastValue` that the receiver expects.
bool digestMatches(std::string_view body, std::string_view lastKey, std::string_view lastValue);

// Receiving side: the values of the sent pairs of `body`, read in the order of `keys` (the keys the path expects,
// without the last one). Nothing when a key is missing or out of order. Since values are not escaped, a value
// ends where the next expected key begins.
std::optional<std::vector<std::string>> sentValues(std::string_view body, const std::vector<std::string>& keys);

}  // namespace signing
