/*
 * Turns a password into a self-describing stored text and checks a password against one. hash()
 * draws a fresh salt, runs PBKDF2-HMAC-SHA256 through derive() and joins scheme, iteration count,
 * salt and hash with "$". verify() splits such a text back into its four fields, derives again
 * with the stored salt and count, and compares. With these constants a new text is
 * "pbkdf2-sha256$20000$", then 32 hex digits of salt, "$" and 64 hex digits of hash.
 */
#include "PasswordHash.h"

#include "Random.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace passwords {
namespace {

constexpr int kIterations = 20000;
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;
constexpr std::string_view kScheme = "pbkdf2-sha256";

// Accepts only lower-case digits, as secure_random::hex() writes them. An odd length or any other
// character fails, leaving a partial result in out.
bool fromHex(std::string_view hex, std::vector<unsigned char>& out) {
    if (hex.size() % 2) return false;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return true;
}

std::vector<unsigned char> derive(std::string_view password, const std::vector<unsigned char>& salt, int iterations,
                                  size_t length) {
    std::vector<unsigned char> out(length);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), static_cast<int>(length),
                          out.data()) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

}  // namespace

std::string hash(std::string_view password) {
    const std::vector<unsigned char> salt = secure_random::bytes(kSaltBytes);
    return std::string(kScheme) + "$" + std::to_string(kIterations) + "$" + secure_random::hex(salt) + "$" +
           secure_random::hex(derive(password, salt, kIterations, kHashBytes));
}

bool verify(std::string_view password, std::string_view stored) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t at; (at = stored.find('$', start)) != std::string_view::npos; start = at + 1)
        parts.push_back(stored.substr(start, at - start));
    parts.push_back(stored.substr(start));
    if (parts.size() != 4 || parts[0] != kScheme) return false;
    // A count that is not a number reads as 0 and is refused below. The upper bound caps the work
    // that a stored text can demand.
    const int iterations = std::atoi(std::string(parts[1]).c_str());
    std::vector<unsigned char> salt, expected;
    // An empty hash is refused, since comparing zero bytes would match every password.
    if (iterations <= 0 || iterations > 10'000'000 || !fromHex(parts[2], salt) || !fromHex(parts[3], expected) ||
        expected.empty())
        return false;
    // Derives as many bytes as the stored hash holds, so the comparison covers all of them
    // whatever its length.
    const auto actual = derive(password, salt, iterations, expected.size());
    return CRYPTO_memcmp(actual.data(), expected.data(), expected.size()) == 0;
}

}  // namespace passwords
