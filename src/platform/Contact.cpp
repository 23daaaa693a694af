#include "platform/Contact.h"

#include <algorithm>

namespace platform {
namespace {

bool isAscii(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string Contact::compositeName() const {
    if (givenName.empty()) return familyName;
    if (familyName.empty()) return givenName;
    // Chinese names are written family name first, without a blank; Latin ones given name first.
    if (isAscii(givenName) && isAscii(familyName)) return givenName + " " + familyName;
    return familyName + givenName;
}

}  // namespace platform
