/*
 * Turns handset contacts into the page's lists. Each contact becomes a name and number with a
 * section key, the first code point of the Latin transcription of its name. The distinct keys are
 * then ordered by code point, and the contacts are bucketed under them in reading order.
 */
#include "contacts/PersonalContacts.h"

#include <algorithm>
#include <unordered_map>

#include "common/TextFunctions.h"
#include "common/VisibleText.h"
#include "store/ContactImport.h"

namespace contacts {
namespace {

// The first character of UTF-8 text as its bytes: the lead byte says how many follow. A stray byte stands alone.
std::string firstCharacter(const std::string& utf8) {
    if (utf8.empty()) return {};
    const auto lead = static_cast<unsigned char>(utf8[0]);
    // The lead byte picks the length: 0xE4 has high nibble 0xE, so 3 bytes. A continuation byte or
    // other lead counts as 1, and min keeps a truncated sequence within the string.
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 1;
    return utf8.substr(0, std::min(length, utf8.size()));
}

char32_t codePoint(const std::string& character) {
    if (character.empty()) return 0;
    const auto lead = static_cast<unsigned char>(character[0]);
    if (character.size() == 1) return lead;
    // Masks off the length-marker bits before adding 6 bits from each following byte: bytes 0xC3
    // 0xA9 keep 0x03 from the lead, then add 0x29, giving 0xE9.
    char32_t value = lead & (0xFF >> (character.size() + 1));
    for (std::size_t i = 1; i < character.size(); ++i)
        value = (value << 6) | (static_cast<unsigned char>(character[i]) & 0x3F);
    return value;
}

}  // namespace

std::string sectionKey(const std::string& name, int systemMajorVersion) {
    // The key comes from the name's start: only what can be shown of a name from outside is transliterated.
    const std::string latin = text::transform(text::visiblePart(name));
    if (systemMajorVersion >= 9) {
        const std::string cleaned = text::RemoveSpecialCharacter(latin);
        if (!cleaned.empty()) return firstCharacter(cleaned);
    }
    return firstCharacter(latin);
}

PersonalContacts readPersonalContacts(const std::vector<platform::Contact>& contacts, int systemMajorVersion) {
    PersonalContacts out;
    out.name.reserve(contacts.size());
    out.nameArray.reserve(contacts.size());
    for (const auto& contact : contacts) {
        auto entry = store::phoneBookEntry(contact, systemMajorVersion);
        out.nameArray.push_back(sectionKey(entry.name, systemMajorVersion));
        out.name.push_back({std::move(entry.name), std::move(entry.number)});
    }

    // Empty keys are dropped here, so a contact with an empty key stays in `name` but lands in no
    // section.
    for (const auto& key : out.nameArray)
        if (!key.empty()) out.sortSetArray.push_back(key);
    std::sort(out.sortSetArray.begin(), out.sortSetArray.end(),
              [](const std::string& a, const std::string& b) { return codePoint(a) < codePoint(b); });
    // Equal keys have equal code points, so the sort makes them adjacent and unique keeps one of
    // each.
    out.sortSetArray.erase(std::unique(out.sortSetArray.begin(), out.sortSetArray.end()), out.sortSetArray.end());

    std::unordered_map<std::string, std::size_t> section;
    for (std::size_t i = 0; i < out.sortSetArray.size(); ++i) section.emplace(out.sortSetArray[i], i);
    out.array.resize(out.sortSetArray.size());
    // Walking `name` in order keeps each section's contacts in reading order, and the index map
    // spares a search through the titles for every contact.
    for (std::size_t i = 0; i < out.name.size(); ++i) {
        const auto it = section.find(out.nameArray[i]);
        if (it != section.end()) out.array[it->second].push_back(out.name[i]);
    }
    return out;
}

}  // namespace contacts
