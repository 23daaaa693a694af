#pragma once
// Where the dial pad asks the SIP engine wrapper to call a number. Replaceable so that the pad's three call paths
// can be checked without a SIP switch.

#include <functional>
#include <string>

namespace calls {

using DialFunction = std::function<void(const std::string& number)>;

// Calls `number` through PJSipManager::shareManager().callOutWithNumber, or through the replacement; returns when
// the call attempt has been made.
void dialOut(const std::string& number);
// Replaces the call (an empty function restores the wrapper). Not thread-safe against a running dialOut.
void setDialFunction(DialFunction function);

}  // namespace calls
