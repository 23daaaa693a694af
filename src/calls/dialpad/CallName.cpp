/*
 * Names a called number from the current matches, else the unknown-name text.
 */
#include "calls/dialpad/CallName.h"

namespace calls {

std::string nameForCalledNumber(const std::string& number, const MatchList& matches) {
    return matches.nameOf(number).value_or(kUnknownName);
}

}  // namespace calls
