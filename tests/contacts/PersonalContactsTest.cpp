// Reading the handset contacts for the contacts page: names, numbers, section keys and sections on both systems,
// from the sample vCard file, and the access question's outcomes.
#include "contacts/PersonalContacts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>

#include "contacts/AddressBookAccess.h"
#include "platform/ContactStore.h"
#include "platform/VCard.h"
#include "support/TestSupport.h"

namespace {

using contacts::PersonalModel;
using Status = platform::ContactStore::AuthorizationStatus;

// Reads the sample file whole in binary mode so its bytes reach the parser untranslated; a
// reported problem fails the calling test through EXPECT_TRUE, yet the contacts are still
// returned.
std::vector<platform::Contact> sampleContacts() {
    std::ifstream in(KELANG_SOURCE_DIR "/resources/samples/handset-contacts.vcf", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto parsed = platform::vcard::parse(bytes);
    EXPECT_TRUE(parsed.problems.empty());
    return parsed.contacts;
}

// What one version should give for the sample: the models in contact order, each contact's section
// key, the sorted section titles, and the names each section holds in title order.
struct Reading {
    int version;
    std::vector<PersonalModel> name;
    std::vector<std::string> keys;
    std::vector<std::string> titles;
    std::vector<std::vector<std::string>> sectionNames;
};

// Traced for the second card: on 10 it reads "LeeBob" with "13912345678", keyed "L", while on 8 it
// stays "Bob Lee" with "139-1234-5678", keyed "B". Titles sort by code point, so "+" (0x2B)
// precedes "-" (0x2D) and "1" (0x31), then the letters; inside a section contacts keep their list
// order, as the two under "W" do.
TEST(PersonalContacts, TheSampleFileOnBothSystems) {
    const Reading readings[] = {
        {10,
         {{"张三", "13800138000"},
          {"LeeBob", "13912345678"},
          {"赵四", "13700001111"},
          {"-Ann", "02166668888"},
          {"+86", "10086"},
          {"110", "110"},
          {"未知", "13611112222"},
          {"王五", "无电话号码"}},
         {"Z", "L", "Z", "A", "+", "1", "W", "W"},
         {"+", "1", "A", "L", "W", "Z"},
         {{"+86"}, {"110"}, {"-Ann"}, {"LeeBob"}, {"未知", "王五"}, {"张三", "赵四"}}},
        {8,
         {{"张三", "+86 138 0013 8000"},
          {"Bob Lee", "139-1234-5678"},
          {"赵四", "+8613700001111"},
          {"-Ann", "021-6666 8888"},
          {"+86", "10086"},
          {"110", "110"},
          {"未知", "136 1111 2222"},
          {"王五", "无电话号码"}},
         {"Z", "B", "Z", "-", "+", "1", "W", "W"},
         {"+", "-", "1", "B", "W", "Z"},
         {{"+86"}, {"-Ann"}, {"110"}, {"Bob Lee"}, {"未知", "王五"}, {"张三", "赵四"}}},
    };
    const auto contacts = sampleContacts();
    for (const Reading& r : readings) {
        SCOPED_TRACE("system " + std::to_string(r.version));
        const auto read = contacts::readPersonalContacts(contacts, r.version);
        EXPECT_EQ(read.name, r.name);
        EXPECT_EQ(read.nameArray, r.keys);
        EXPECT_EQ(read.sortSetArray, r.titles);
        std::vector<std::vector<std::string>> sectionNames;
        for (const auto& section : read.array) {
            sectionNames.emplace_back();
            for (const auto& model : section) sectionNames.back().push_back(model.name);
        }
        EXPECT_EQ(sectionNames, r.sectionNames);
    }
}

// Each name's key under version 10 is the from9 column and under 8 the before9 column; a key is
// one whole UTF-8 character or empty, and an empty key places the contact in no section.
TEST(PersonalContacts, SectionKeysAreWholeCharacters) {
    struct Case {
        std::string name;
        std::string from9, before9;
    };
    const Case cases[] = {
        {"张三", "Z", "Z"},
        {"   ", " ", " "},         // cleaning leaves nothing: the blank itself
        {"---+86", "-", "-"},      //
        {"😀 Smile", "😀", "😀"},     // four bytes, one title
        {"éclair", "E", "E"},      // marks stripped, upper case
        {"\u0301\u0308", "", ""},  // combining marks only: in no section
        {"", "", ""},              //
        {"(李)", "L", "("},        // punctuation cleaned only from system 9
    };
    for (const Case& c : cases) {
        // The name is streamed after a failure so the failing case can be told apart.
        EXPECT_EQ(contacts::sectionKey(c.name, 10), c.from9) << c.name;
        EXPECT_EQ(contacts::sectionKey(c.name, 8), c.before9) << c.name;
    }
}

// Five contacts with only a given name and no numbers. The first holds only a combining mark, so
// its key is "" and it stays in the name list yet in no section: five models, four titles, four
// sections. "ábc" and "Émile" lose their marks and key "A" and "E"; the emoji sorts last by code
// point.
TEST(PersonalContacts, KeylessContactsStayInTheListAndTitlesSortByCodePoint) {
    std::vector<platform::Contact> contacts(5);
    contacts[0].givenName = "\u0301";  // no key
    contacts[1].givenName = "😀";
    contacts[2].givenName = "Émile";
    contacts[3].givenName = "ábc";
    contacts[4].givenName = "4u";
    const auto read = contacts::readPersonalContacts(contacts, 10);
    ASSERT_EQ(read.name.size(), 5u);
    EXPECT_EQ(read.nameArray[0], "");
    EXPECT_EQ(read.sortSetArray, (std::vector<std::string>{"4", "A", "E", "😀"}));
    EXPECT_EQ(read.array.size(), 4u);
    // Section 1 is "A", holding "ábc" alone, with the text a contact without numbers gets as its
    // number.
    EXPECT_EQ(read.array[1], (std::vector<PersonalModel>{{"ábc", "无电话号码"}}));
}

// The access question's outcomes on both systems: whether the contacts are read and which alert shows.
TEST(AddressBookAccess, EachDecisionOnBothSystems) {
    // Restricted is where the versions differ: on 10 nothing is read and no alert shows, while on
    // 8 the settings alert shows as for Denied.
    struct Case {
        Status status;
        int version;
        bool reads;
        std::string alert;
    };
    const Case cases[] = {
        {Status::Authorized, 10, true, ""},
        {Status::Denied, 10, false, contacts::kGoToSettings},
        {Status::Restricted, 10, false, ""},
        {Status::Authorized, 8, true, ""},
        {Status::Denied, 8, false, contacts::kGoToSettings},
        {Status::Restricted, 8, false, contacts::kGoToSettings},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(n));
        // Each case gets its own folder, numbered by n, so no contacts or access file carries over
        // from an earlier case.
        const auto dir = testsupport::home() / ("access-" + std::to_string(n++));
        platform::ContactStore store(dir / "contacts.vcf", dir / "access");
        store.setAuthorizationStatus(c.status);
        bool read = false;
        std::vector<std::string> alerts;
        contacts::queryTheUserPermissionsSuccess(
            store, c.version, [&] { read = true; }, [&](const std::string& m) { alerts.push_back(m); });
        EXPECT_EQ(read, c.reads);
        EXPECT_EQ(alerts, c.alert.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.alert});
    }
}

// Not determined asks; an access file that cannot be understood counts as not determined.
TEST(AddressBookAccess, AnUndecidedAccessAsksAndARefusalExplains) {
    // Four runs, each answer on each version. The outcome is awaited with waitUntil, and read, the
    // alerts and the prompt count sit behind an atomic or the mutex, so the callbacks may arrive
    // from another thread.
    for (bool grant : {true, false}) {
        for (int version : {10, 8}) {
            const auto dir = testsupport::home() / ("ask-" + std::to_string(grant) + std::to_string(version));
            std::filesystem::create_directories(dir);
            // Bytes that are no readable access record, so the store starts as not determined and
            // has to ask.
            std::ofstream(dir / "access", std::ios::binary) << "\xff\xfe garbage";
            platform::ContactStore store(dir / "contacts.vcf", dir / "access");
            std::atomic<int> asked{0};
            platform::ContactStore::setAccessPrompt([&](std::function<void(bool)> answer) {
                ++asked;
                answer(grant);
            });
            std::atomic<bool> read{false};
            std::mutex m;
            std::vector<std::string> alerts;
            contacts::queryTheUserPermissionsSuccess(
                store, version, [&] { read = true; },
                [&](const std::string& message) {
                    std::lock_guard lock(m);
                    alerts.push_back(message);
                });
            ASSERT_TRUE(testsupport::waitUntil([&] {
                std::lock_guard lock(m);
                return read || !alerts.empty();
            }));
            EXPECT_EQ(asked, 1);
            EXPECT_EQ(read, grant);
            std::lock_guard lock(m);
            EXPECT_EQ(alerts, grant ? std::vector<std::string>{} : std::vector<std::string>{contacts::kAccessRefused});
            // The answer is kept: a grant leaves the store Authorized, a refusal Denied.
            EXPECT_EQ(store.authorizationStatus(), grant ? Status::Authorized : Status::Denied);
        }
    }
    // The prompt is a static setting of ContactStore; clearing it keeps this test's answer from
    // reaching later tests.
    platform::ContactStore::setAccessPrompt(nullptr);
}

}  // namespace
