#pragma once
// Salted password hashes (PBKDF2-HMAC-SHA256): the server never keeps an app password in the clear.

#include <string>
#include <string_view>

namespace passwords {

// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" with a fresh random salt.
std::string hash(std::string_view password);

// Whether `password` gives `stored` (a text made by hash()); false for anything malformed.
bool verify(std::string_view password, std::string_view stored);

}  // namespace passwords
