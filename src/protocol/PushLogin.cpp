/*
 * Derives the push broker's password from the session token as the hex digits of an HMAC digest.
 */
#include "protocol/PushLogin.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace pushlogin {

std::string password(const std::string& sessionToken) {
    static constexpr char kLabel[] = "kelang push login";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), sessionToken.data(), static_cast<int>(sessionToken.size()),
         reinterpret_cast<const unsigned char*>(kLabel), sizeof kLabel - 1, digest, &length);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        // Each digest byte becomes two digits, high nibble first, so the 32 bytes of SHA-256 give
        // 64 characters.
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0x0F]);
    }
    return out;
}

}  // namespace pushlogin
