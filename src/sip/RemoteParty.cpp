#include "sip/RemoteParty.h"

namespace sip {

std::string callerNumberFromRemoteInfo(std::string_view remoteInfo) {
    const std::string_view head = remoteInfo.substr(0, remoteInfo.find('@'));
    const size_t first = head.find(':');
    if (first == std::string_view::npos) return {};
    const std::string_view rest = head.substr(first + 1);
    return std::string(rest.substr(0, rest.find(':')));
}

}  // namespace sip
