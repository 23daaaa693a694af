/*
 * Turns handset contacts into phone-book rows and inserts them into t_book of the stored account's
 * database. phoneBookEntry maps one contact, addToPhoneBook creates the table and inserts the rows
 * in one transaction, and importPersonalContacts feeds it every contact enumerated.
 */
#include "store/ContactImport.h"

#include "common/TextFunctions.h"
#include "store/Database.h"

namespace store {

PhoneBookEntry phoneBookEntry(const platform::Contact& contact, int systemMajorVersion) {
    const std::string firstNumber = contact.phoneNumbers.empty() ? "" : contact.phoneNumbers.front().value;
    PhoneBookEntry entry;
    // On 9 and later the missing-number placeholder also passes through RemoveSpecialCharacter.
    if (systemMajorVersion >= 9) {
        entry.name = contact.familyName + contact.givenName;
        entry.number = text::RemoveSpecialCharacter(contact.phoneNumbers.empty() ? "无电话号码" : firstNumber);
    } else {
        entry.name = contact.compositeName();
        entry.number = firstNumber.empty() ? "无电话号码" : firstNumber;
    }
    if (entry.name.empty()) entry.name = "未知";
    return entry;
}

bool addToPhoneBook(const std::vector<PhoneBookEntry>& entries) {
    bool created = false;
    inDatabase([&](Database& db) {
        // When table creation fails, created stays false and no rows are inserted.
        if (!db.executeUpdate(kCreateBook)) return;
        created = true;
        // One transaction: one disk sync for the whole address book. A failed insert only undoes itself.
        const bool inTransaction = db.executeUpdate("BEGIN IMMEDIATE");
        for (const auto& entry : entries) db.executeUpdate(kInsertBook, {entry.name, entry.number});
        // If BEGIN failed, each insert commits alone. created stays true even when COMMIT fails
        // and the rows are rolled back.
        if (inTransaction && !db.executeUpdate("COMMIT")) db.executeUpdate("ROLLBACK");
    });
    return created;
}

bool importPersonalContacts(const platform::ContactStore& contacts, int systemMajorVersion) {
    std::vector<PhoneBookEntry> entries;
    // When enumeration yields nothing, the table is still created, with no rows.
    if (const auto all = contacts.enumerateContacts())
        for (const auto& contact : *all) entries.push_back(phoneBookEntry(contact, systemMajorVersion));
    return addToPhoneBook(entries);
}

}  // namespace store
