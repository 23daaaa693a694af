#include "contacts/DirectorySearch.h"

namespace contacts {
namespace {

// UTF-8 text is matched byte for byte, which never matches part of a character.
bool nameMatches(const std::string& name, const std::string& text) {
    return name.find(text) != std::string::npos;
}

}  // namespace

std::vector<SearchResult> searchByName(const std::vector<std::unique_ptr<store::UserInfoModel>>& people,
                                       const std::vector<HandsetEntry>& handset, const std::string& text) {
    std::vector<SearchResult> results;
    if (text.empty()) return results;
    for (const auto& person : people)
        if (nameMatches(person->name, text)) results.emplace_back(*person);
    for (const HandsetEntry& contact : handset)
        if (nameMatches(contact.name, text)) results.emplace_back(contact);
    return results;
}

}  // namespace contacts
