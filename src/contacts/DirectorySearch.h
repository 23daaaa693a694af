#pragma once
// The contacts tab's search by name: the company people first, then the handset contacts, each in list order.
// A name matches when it holds the typed text as a plain substring: case-sensitive, no transliteration, no
// matching of numbers. An empty text matches nothing, so a nameless entry is never found. The results are
// copies: a results screen keeps what was found when the lists are replaced.

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "contacts/People.h"
#include "store/UserInfoModel.h"

namespace contacts {

// A handset contact as the search sees it (the handset page fills these from its own list).
struct HandsetEntry {
    std::string name;
    std::string phoneNumber;
};

using SearchResult = std::variant<store::UserInfoModel, HandsetEntry>;

std::vector<SearchResult> searchByName(const People& people, const std::vector<HandsetEntry>& handset,
                                       const std::string& text);

}  // namespace contacts
