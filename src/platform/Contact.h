#pragma once
// One contact of the handset contacts store: the parts of a person the app reads and writes, plus every other
// property of the card kept untouched so that rewriting the store loses nothing a phone exported.

#include <string>
#include <vector>

namespace platform {

// Phone-number labels as the address book names them.
inline constexpr const char* kLabelPhoneNumberiPhone = "iPhone";
inline constexpr const char* kLabelPhoneNumberMobile = "mobile";
inline constexpr const char* kLabelPhoneNumberMain = "main";
inline constexpr const char* kLabelHome = "home";
inline constexpr const char* kLabelWork = "work";
inline constexpr const char* kLabelPhoneNumberHomeFax = "home fax";
inline constexpr const char* kLabelPhoneNumberWorkFax = "work fax";
inline constexpr const char* kLabelPhoneNumberPager = "pager";
inline constexpr const char* kLabelOther = "other";

struct LabeledPhoneNumber {
    std::string label;
    std::string value;
    bool operator==(const LabeledPhoneNumber&) const = default;
};

struct Contact {
    std::string identifier;  // given by the store; empty for a contact not yet saved
    std::string givenName;
    std::string familyName;
    std::vector<LabeledPhoneNumber> phoneNumbers;
    std::string imageData;  // the photo's bytes; empty when there is none
    // Content lines of the card that the app does not interpret (mail, addresses, notes...), as read.
    std::vector<std::string> otherProperties;
    // The card this contact was read from, as its content lines in the file's order; empty for a contact made in the
    // app. Saving writes back each of these lines whose part the app left as it was, byte for byte.
    std::vector<std::string> cardLines;

    // The name as a person reads it: "Bob Lee" for Latin names, "张三" otherwise; empty without either part.
    std::string compositeName() const;
};

}  // namespace platform
