#pragma once
// The caller's number as the incoming-call screen shows it, taken from the engine's text of the remote party
// (a name-address such as "\"Name\" <sip:1001@10.0.0.1>").

#include <string>
#include <string_view>

namespace sip {

// The text up to the first "@", split at every ":"; the second piece. Fewer than two pieces give the empty text.
std::string callerNumberFromRemoteInfo(std::string_view remoteInfo);

}  // namespace sip
