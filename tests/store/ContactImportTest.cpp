/*
 * Checks how a platform contact becomes a phone book entry and how importPersonalContacts copies a
 * ContactStore into the account's phone book. phoneBookEntry takes a contact and a system version;
 * the fixture fills a ContactStore kept in a test folder, imports for system 10 and reads the
 * stored rows back with phoneBookRows.
 */
#include "store/ContactImport.h"

#include <gtest/gtest.h>

#include "platform/UserDefaults.h"
#include "store/Database.h"
#include "support/PhoneBookRows.h"
#include "support/TestSupport.h"

namespace {

using platform::Contact;
using platform::ContactStore;
using store::PhoneBookEntry;

// Every number gets the mobile label; an empty list gives a contact with no numbers.
Contact contact(std::string family, std::string given, std::vector<std::string> numbers) {
    Contact c;
    c.familyName = std::move(family);
    c.givenName = std::move(given);
    for (auto& n : numbers) c.phoneNumbers.push_back({platform::kLabelPhoneNumberMobile, std::move(n)});
    return c;
}

TEST(PhoneBookEntry, NameAndNumberRulesOnNewAndOldSystems) {
    struct Case {
        Contact contact;
        PhoneBookEntry fromSystem10;
        PhoneBookEntry fromSystem8;
    };
    // On systems 9 and 10 family and given name are joined with no space and the first number
    // loses spaces, dashes and the +86 prefix, so "+86 139 0000 2222" becomes "13900002222";
    // system 8 keeps the number as typed and writes "Bob Lee" while keeping "张三". A missing name
    // or number becomes fixed placeholder text.
    const Case cases[] = {
        {contact("张", "三", {"138-0000 1111", "13900000000"}), {"张三", "13800001111"}, {"张三", "138-0000 1111"}},
        {contact("Lee", "Bob", {"+86 139 0000 2222"}), {"LeeBob", "13900002222"}, {"Bob Lee", "+86 139 0000 2222"}},
        {contact("", "", {"110"}), {"未知", "110"}, {"未知", "110"}},
        {contact("王", "", {}), {"王", "无电话号码"}, {"王", "无电话号码"}},
        // An empty first number is kept (and cleaned to nothing) from system 9; older systems call it missing.
        {contact("赵", "四", {"", "13700000000"}), {"赵四", ""}, {"赵四", "无电话号码"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(store::phoneBookEntry(c.contact, 10), c.fromSystem10) << c.fromSystem10.name;
        EXPECT_EQ(store::phoneBookEntry(c.contact, 9), c.fromSystem10) << c.fromSystem10.name;
        EXPECT_EQ(store::phoneBookEntry(c.contact, 8), c.fromSystem8) << c.fromSystem8.name;
    }
}

class ContactImportTest : public ::testing::Test {
protected:
    // The account chooses the database file, so it is set before that file is removed; the contact
    // folder is emptied so no contacts or access file remain from an earlier test.
    void SetUp() override {
        platform::UserDefaults::standard().setString("account", "13512345678");
        std::filesystem::remove(store::databasePath());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }

    std::filesystem::path dir_ = testsupport::home() / "contact-import";
    ContactStore store_{dir_ / "contacts.vcf", dir_ / "access"};
};

TEST_F(ContactImportTest, AddsContactsInStoreOrderSkippingRepeats) {
    store_.setAuthorizationStatus(ContactStore::AuthorizationStatus::Authorized);
    // The phone book keeps names and numbers unique, so the second 张三, 王五 (whose placeholder
    // number 李四 already holds) and the nameless contact (whose number cleans to 张三's 13800001111)
    // are skipped; the last number is stored as "1'OR1=1" with its spaces removed.
    for (Contact c : {contact("张", "三", {"138 0000 1111"}), contact("李", "四", {}), contact("王", "五", {}),
                      contact("张", "三", {"13900000000"}), contact("", "", {"13800001111"}),
                      contact("Robert'); DROP TABLE t_book;--", "", {"1' OR 1=1"})})
        ASSERT_TRUE(store_.addContact(c));

    EXPECT_TRUE(store::importPersonalContacts(store_, 10));
    EXPECT_EQ(testsupport::phoneBookRows(), (std::vector<PhoneBookEntry>{
                                                {"张三", "13800001111"},
                                                {"李四", "无电话号码"},
                                                {"Robert'); DROP TABLE t_book;--", "1'OR1=1"},
                                            }));
}

TEST_F(ContactImportTest, WithoutAccessThePhoneBookIsMadeButGetsNoContacts) {
    store_.setAuthorizationStatus(ContactStore::AuthorizationStatus::Authorized);
    Contact c = contact("张", "三", {"13800001111"});
    ASSERT_TRUE(store_.addContact(c));
    // Every status other than Authorized must still let the import report success while adding no
    // rows.
    for (auto status : {ContactStore::AuthorizationStatus::Denied, ContactStore::AuthorizationStatus::Restricted,
                        ContactStore::AuthorizationStatus::NotDetermined}) {
        store_.setAuthorizationStatus(status);
        if (status == ContactStore::AuthorizationStatus::NotDetermined) std::filesystem::remove(dir_ / "access");
        EXPECT_TRUE(store::importPersonalContacts(store_, 10));
        EXPECT_TRUE(testsupport::phoneBookRows().empty());
    }
}

}  // namespace
