#pragma once
// Filling the phone book from the handset contacts.

#include <string>
#include <vector>

#include "platform/Contact.h"
#include "platform/ContactStore.h"

namespace store {

struct PhoneBookEntry {
    std::string name;
    std::string number;
    bool operator==(const PhoneBookEntry&) const = default;
};

// The name and number a contact is stored under. From system 9 the name is family name then given name and the
// first number is cleaned of separators; earlier systems take the composite name and the number as stored.
// "未知" stands for a missing name, "无电话号码" for a missing number.
PhoneBookEntry phoneBookEntry(const platform::Contact& contact, int systemMajorVersion);

// Creates t_book in the stored account's database unless it is there and adds `entries`, in one transaction; a
// repeated name or number skips that entry only. Runs on the calling thread; false when the phone book could not be
// created.
bool addToPhoneBook(const std::vector<PhoneBookEntry>& entries);

// Creates t_book in the stored account's database and adds every contact the store lets us read (none without
// access); a repeated name or number skips that contact only. Runs on the calling thread; false when the phone
// book could not be created.
bool importPersonalContacts(const platform::ContactStore& contacts, int systemMajorVersion);

}  // namespace store
