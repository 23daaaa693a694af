/*
 * Draws bytes from OpenSSL's RAND_bytes, throwing when it fails, and builds hex strings and
 * decimal codes from them.
 */
#include "Random.h"

#include <openssl/rand.h>

#include <stdexcept>

namespace secure_random {

std::vector<unsigned char> bytes(size_t count) {
    std::vector<unsigned char> out(count);
    if (RAND_bytes(out.data(), static_cast<int>(out.size())) != 1) throw std::runtime_error("no random bytes");
    return out;
}

std::string hex(const std::vector<unsigned char>& data) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : data) {
        // High nibble first: byte 0xA7 gives "a7".
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

std::string hexToken(size_t byteCount) {
    return hex(bytes(byteCount));
}

std::string digits(size_t count) {
    std::string out;
    while (out.size() < count) {
        // Bytes 0 to 249 give each digit 25 values; bytes 250 to 255 are drawn again.
        const unsigned char b = bytes(1).front();
        if (b < 250) out.push_back(static_cast<char>('0' + b % 10));  // 250 keeps the digits uniform
    }
    return out;
}

}  // namespace secure_random
