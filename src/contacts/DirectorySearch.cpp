#include "contacts/DirectorySearch.h"

namespace contacts {
namespace {

// UTF-8 text is matched byte for byte, which never matches part of a character.
bool nameMatches(std::string_view name, const std::string& text) {
    return name.find(text) != std::string::npos;
}

}  // namespace

std::vector<SearchResult> searchByName(const People& people, const std::vector<HandsetEntry>& handset,
                                       const std::string& text) {
    std::vector<SearchResult> results;
    if (text.empty()) return results;
    for (std::size_t i = 0; i < people.size(); ++i)
        if (nameMatches(people.name(i), text)) results.emplace_back(people[i]);
    for (const HandsetEntry& contact : handset)
        if (nameMatches(contact.name, text)) results.emplace_back(contact);
    return results;
}

}  // namespace contacts
