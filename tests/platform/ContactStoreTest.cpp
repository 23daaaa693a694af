#include "platform/ContactStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "platform/Dispatch.h"
#include "support/TestSupport.h"

namespace {

using platform::Contact;
using platform::ContactStore;
using Status = ContactStore::AuthorizationStatus;

class ContactStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { ContactStore::setAccessPrompt(nullptr); }

    static Contact person(std::string family, std::string given, std::string number) {
        Contact c;
        c.familyName = std::move(family);
        c.givenName = std::move(given);
        c.phoneNumbers = {{platform::kLabelPhoneNumberiPhone, std::move(number)}};
        return c;
    }

    // Asks for access and waits for the answer, running the main loop where the prompt is shown.
    bool request() {
        std::atomic<int> answer{-1};
        std::atomic<bool> onMain{true};
        store_.requestAccess([&](bool granted) {
            onMain = dispatch::is_main_thread();
            answer = granted;
        });
        EXPECT_TRUE(testsupport::waitUntil([&] { return answer >= 0; }));
        EXPECT_FALSE(onMain) << "the answer arrives on a background thread";
        return answer == 1;
    }

    std::filesystem::path dir_ = testsupport::home() / "contact-store";
    ContactStore store_{dir_ / "contacts.vcf", dir_ / "access"};
};

TEST_F(ContactStoreTest, ThePersonDecidesOnceAndTheDecisionIsKept) {
    int asked = 0;
    bool personSays = true;
    ContactStore::setAccessPrompt([&](std::function<void(bool)> answer) {
        EXPECT_TRUE(dispatch::is_main_thread());
        ++asked;
        answer(personSays);
    });

    EXPECT_EQ(store_.authorizationStatus(), Status::NotDetermined);
    EXPECT_FALSE(store_.enumerateContacts());
    EXPECT_TRUE(request());
    EXPECT_EQ(store_.authorizationStatus(), Status::Authorized);
    EXPECT_EQ(ContactStore(dir_ / "contacts.vcf", dir_ / "access").authorizationStatus(), Status::Authorized);
    personSays = false;
    EXPECT_TRUE(request()) << "asked once only";
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(store_.enumerateContacts());

    std::filesystem::remove(dir_ / "access");
    EXPECT_FALSE(request());
    EXPECT_EQ(store_.authorizationStatus(), Status::Denied);
    EXPECT_FALSE(store_.enumerateContacts());

    store_.setAuthorizationStatus(Status::Restricted);
    EXPECT_FALSE(request());
    EXPECT_EQ(asked, 2) << "a restricted store asks nobody";
}

TEST_F(ContactStoreTest, WithoutAPromptAccessIsRefusedAndStaysUndecided) {
    EXPECT_FALSE(request());
    EXPECT_EQ(store_.authorizationStatus(), Status::NotDetermined);
}

TEST_F(ContactStoreTest, SavesAndUpdatesContactsInOrderAsVCard) {
    Contact c = person("张", "三", "13800001111");
    EXPECT_FALSE(store_.addContact(c)) << "saving needs access";
    store_.setAuthorizationStatus(Status::Authorized);
    EXPECT_EQ(store_.enumerateContacts()->size(), 0u) << "no file yet: an empty store";

    ASSERT_TRUE(store_.addContact(c));
    Contact second = person("李", "四", "13900002222");
    ASSERT_TRUE(store_.addContact(second));
    EXPECT_FALSE(c.identifier.empty());
    EXPECT_NE(c.identifier, second.identifier);

    c.phoneNumbers.push_back({platform::kLabelPhoneNumberMobile, "110"});
    c.imageData = "photo bytes";
    ASSERT_TRUE(store_.updateContact(c));

    const auto all = store_.enumerateContacts();
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ((*all)[0].identifier, c.identifier);
    EXPECT_EQ((*all)[0].phoneNumbers, c.phoneNumbers);
    EXPECT_EQ((*all)[0].imageData, "photo bytes");
    EXPECT_EQ((*all)[1].familyName, "李");

    Contact stranger = person("王", "五", "1");
    stranger.identifier = "no-such-contact";
    EXPECT_FALSE(store_.updateContact(stranger));

    std::ifstream in(store_.file());
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "BEGIN:VCARD\r");
}

TEST_F(ContactStoreTest, ExportedFileKeepsWhatTheAppDoesNotShowAndDamageIsSetAside) {
    store_.setAuthorizationStatus(Status::Authorized);
    const std::string exported =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:张;三;;;\r\nTEL:138\r\nEMAIL:z@x.cn\r\nNOTE:老同学\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:李;四;;;\r\nTEL:13";  // cut off
    std::ofstream(store_.file(), std::ios::binary) << exported;

    auto all = store_.enumerateContacts();
    ASSERT_EQ(all->size(), 1u);
    Contact zhang = (*all)[0];
    zhang.phoneNumbers.push_back({platform::kLabelPhoneNumberMobile, "139"});
    ASSERT_TRUE(store_.updateContact(zhang));

    all = store_.enumerateContacts();
    ASSERT_EQ(all->size(), 1u);
    EXPECT_EQ((*all)[0].otherProperties, (std::vector<std::string>{"EMAIL:z@x.cn", "NOTE:老同学"}));
    EXPECT_EQ((*all)[0].phoneNumbers.size(), 2u);

    int setAside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        if (entry.path().filename().string().rfind("contacts.vcf.damaged-", 0) != 0) continue;
        ++setAside;
        std::ifstream in(entry.path(), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), exported);
    }
    EXPECT_EQ(setAside, 1);
}

TEST_F(ContactStoreTest, UnreadableFileGivesNothingAndRefusesToSave) {
    store_.setAuthorizationStatus(Status::Authorized);
    std::filesystem::create_directories(store_.file());  // a folder where the file should be
    testsupport::LogCapture log;
    EXPECT_FALSE(store_.enumerateContacts());
    Contact c = person("张", "三", "1");
    EXPECT_FALSE(store_.addContact(c));
    EXPECT_TRUE(log.contains("通讯录文件无法读取"));
}

TEST_F(ContactStoreTest, ConcurrentSavesLoseNothing) {
    store_.setAuthorizationStatus(Status::Authorized);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < 10; ++i) {
                Contact c = person(std::to_string(t), std::to_string(i), "1");
                EXPECT_TRUE(store_.addContact(c));
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(store_.enumerateContacts()->size(), 40u);
}

}  // namespace
