#pragma once
// The handset contacts as the contacts page lists them: each contact's name and first number, and the sections of
// the page by the initial of the Latin transcription of the name. Plain C++: the page reads the store on a
// background queue and hands the finished lists to the main thread in one piece.

#include <string>
#include <vector>

#include "platform/Contact.h"

namespace contacts {

// One handset contact as the page and the search show it; the page keeps no photos.
struct PersonalModel {
    std::string name;         // "未知" for a contact without a name
    std::string PhoneNumber;  // the first number, or "无电话号码"
    bool operator==(const PersonalModel&) const = default;
};

// A whole reading of the handset contacts: what the page and the search read, replaced in one step.
struct PersonalContacts {
    std::vector<PersonalModel> name;                // every contact, in the store's order
    std::vector<std::string> nameArray;             // each contact's section key (empty: in no section)
    std::vector<std::string> sortSetArray;          // the distinct non-empty keys by code point: section titles
    std::vector<std::vector<PersonalModel>> array;  // one section per title, its contacts in reading order
};

// The section a name goes under: the first character (a whole code point) of its Latin transcription, from system
// 9 cleaned like a number first ("-Ann" -> "A"), falling back to the uncleaned transcription when cleaning leaves
// nothing ("+86" -> "+"). Empty when the transcription is empty.
std::string sectionKey(const std::string& name, int systemMajorVersion);

PersonalContacts readPersonalContacts(const std::vector<platform::Contact>& contacts, int systemMajorVersion);

}  // namespace contacts
