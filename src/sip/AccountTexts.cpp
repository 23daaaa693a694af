/*
 * Builds SIP URIs by plain concatenation with nothing escaped: user "1001", address "host", port
 * "5060", transport "tcp" give identity "sip:1001@host:5060;transport=tcp" and registrar
 * "sip:host:5060;transport=tcp".
 */
#include "sip/AccountTexts.h"

namespace sip {

AccountTexts accountTexts(std::string_view user, std::string_view address, std::string_view port,
                          std::string_view transport) {
    const std::string hostPart =
        std::string(address) + ":" + std::string(port) + ";transport=" + std::string(transport);
    AccountTexts texts;
    texts.identity = "sip:" + std::string(user) + "@" + hostPart;
    texts.registrar = "sip:" + hostPart;
    // The proxy repeats the registrar, so registration and routing target the same address.
    texts.proxy = texts.registrar;
    return texts;
}

std::string callTarget(std::string_view number, std::string_view address, std::string_view port) {
    return "sip:" + std::string(number) + "@" + std::string(address) + ":" + std::string(port);
}

}  // namespace sip
