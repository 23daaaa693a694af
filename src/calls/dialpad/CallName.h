#pragma once
// The name the outgoing-call screen shows for a number called from the dial pad.

#include <string>

#include "calls/dialpad/PhoneBookSearch.h"

namespace calls {

inline constexpr const char* kUnknownName = "未知";

// The name of the match whose number equals `number` exactly (the first such), else "未知".
std::string nameForCalledNumber(const std::string& number, const MatchList& matches);

}  // namespace calls
