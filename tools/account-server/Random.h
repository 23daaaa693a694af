#pragma once
// Random values from the system's cryptographic generator: salts, session tokens, verification codes.

#include <string>
#include <vector>

namespace secure_random {

std::vector<unsigned char> bytes(size_t count);
// Lower-case hexadecimal of `data`.
std::string hex(const std::vector<unsigned char>& data);
// `byteCount` random bytes as hexadecimal.
std::string hexToken(size_t byteCount);
// `count` decimal digits, each equally likely.
std::string digits(size_t count);

}  // namespace secure_random
