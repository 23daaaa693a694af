#pragma once
// The SIP texts of the one account and of a call target, built from the switch's address, port and the user name.
// Each is sized to its content: a long address is never cut.

#include <string>
#include <string_view>

namespace sip {

struct AccountTexts {
    std::string identity;   // sip:U@A:P;transport=T
    std::string registrar;  // sip:A:P;transport=T
    std::string proxy;      // sip:A:P;transport=T
};

AccountTexts accountTexts(std::string_view user, std::string_view address, std::string_view port,
                          std::string_view transport);

// sip:N@A:P, no transport: the call's requests follow the account's proxy.
std::string callTarget(std::string_view number, std::string_view address, std::string_view port);

}  // namespace sip
