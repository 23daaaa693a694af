#include "calls/dialpad/CallName.h"

namespace calls {

std::string nameForCalledNumber(const std::string& number, const std::vector<SearchModel>& matches) {
    for (const SearchModel& match : matches)
        if (match.numberStr == number) return match.nameStr;
    return kUnknownName;
}

}  // namespace calls
