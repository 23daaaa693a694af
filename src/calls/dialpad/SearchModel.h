#pragma once
// One phone-book entry whose number begins with the typed number.

#include <string>

namespace calls {

struct SearchModel {
    std::string nameStr;
    std::string numberStr;
    bool operator==(const SearchModel&) const = default;
};

}  // namespace calls
