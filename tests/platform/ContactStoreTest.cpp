/*
 * Tests ContactStore, which keeps contacts in a vCard file and keeps the person's access decision
 * in a separate file. Each test starts from an emptied folder under the test home, with store_
 * pointing at contacts.vcf and access inside it. Most tests set the authorization status directly,
 * and only the access tests go through a prompt, which is static and so is cleared after every
 * test. The tests check saved order and identifiers, the keeping of card lines the app does not
 * show, one contacts.vcf.damaged- copy of a file with problems before its first rewrite, refusals
 * on a full or unreadable file, and concurrent saves.
 */
#include "platform/ContactStore.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "platform/Dispatch.h"
#include "platform/VCard.h"
#include "support/TestSupport.h"

namespace {

using platform::Contact;
using platform::ContactStore;
using Status = ContactStore::AuthorizationStatus;

class ContactStoreTest : public ::testing::Test {
protected:
    // Removing and recreating the folder keeps the contacts, access and copy files of one test
    // from reaching the next.
    void SetUp() override {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    // The prompt is static and its lambdas capture a test's locals by reference, so it must not
    // outlive the test.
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
        // -1 means no answer yet. onMain starts true so that the background-thread check also
        // fails when the callback never ran.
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

    static std::string contents(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void put(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // The copies of damaged files beside the store's file, and files left half-written.
    std::vector<std::filesystem::path> besides() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(store_.file().parent_path()))
            if (entry.path().filename().string().rfind("contacts.vcf.", 0) == 0) found.push_back(entry.path());
        return found;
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

    // Undecided, then granted by the prompt and kept in the access file, as a second store on the
    // same files shows. Later requests do not prompt, even though the person would now refuse.
    // Deleting the access file brings the prompt back, and its refusal gives Denied, while
    // Restricted refuses without prompting, so asked stays at 2.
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
    // With no prompt installed the request is refused, and the refusal is not stored as a
    // decision.
    EXPECT_FALSE(request());
    EXPECT_EQ(store_.authorizationStatus(), Status::NotDetermined);
}

TEST_F(ContactStoreTest, SavesAndUpdatesContactsInOrderAsVCard) {
    Contact c = person("张", "三", "13800001111");
    EXPECT_FALSE(store_.addContact(c)) << "saving needs access";
    store_.setAuthorizationStatus(Status::Authorized);
    // A missing file reads as an empty list, not as a failure.
    EXPECT_EQ(store_.enumerateContacts()->size(), 0u) << "no file yet: an empty store";

    ASSERT_TRUE(store_.addContact(c));
    Contact second = person("李", "四", "13900002222");
    ASSERT_TRUE(store_.addContact(second));
    // addContact writes a new, distinct identifier into the contact passed in, which updateContact
    // later uses to find the card.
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

    // getline stops at the newline and keeps the \r, which shows that lines are written with CRLF
    // endings.
    std::ifstream in(store_.file());
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "BEGIN:VCARD\r");
}

TEST_F(ContactStoreTest, ExportedFileKeepsWhatTheAppDoesNotShowAndDamageIsSetAside) {
    store_.setAuthorizationStatus(Status::Authorized);
    // The first card is whole and the second is cut off in its phone number, so only one contact
    // can be read and the file has a problem.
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
    // EMAIL and NOTE, which Contact has no fields for, survive the read, edit and rewrite in their
    // original order.
    EXPECT_EQ((*all)[0].otherProperties, (std::vector<std::string>{"EMAIL:z@x.cn", "NOTE:老同学"}));
    EXPECT_EQ((*all)[0].phoneNumbers.size(), 2u);

    int setAside = 0;
    // Exactly one copy is made, and it holds the file's bytes as they were before the rewrite.
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        if (entry.path().filename().string().rfind("contacts.vcf.damaged-", 0) != 0) continue;
        ++setAside;
        std::ifstream in(entry.path(), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), exported);
    }
    EXPECT_EQ(setAside, 1);
}

// Each kind of phone export, dropped in as the contacts file: an addition and an edit keep every other card as it
// was read, a save of the same contacts writes the same bytes, and only a file with problems gets a copy, once.
TEST_F(ContactStoreTest, EveryExportSurvivesEditsAndSavesTheSameTwice) {
    const auto fixtures = std::filesystem::path(KELANG_SOURCE_DIR) / "tests/platform/fixtures/vcard";
    for (const auto& entry : std::filesystem::directory_iterator(fixtures)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        store_.setAuthorizationStatus(Status::Authorized);
        const std::string exported = contents(entry.path());
        put(store_.file(), exported);
        // The test asks the vCard parser directly whether the file has problems, so it knows
        // whether a copy is expected.
        const bool hasProblems = !platform::vcard::parse(exported).problems.empty();

        const auto read = *store_.enumerateContacts();
        ASSERT_FALSE(read.empty());
        Contact added = person("新", "人", "13011112222");
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(store_.addContact(added));
        // An add to an exported file must finish within one second.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        Contact edited = read[0];
        edited.phoneNumbers.push_back({platform::kLabelWork, "01088889999"});
        ASSERT_TRUE(store_.updateContact(edited));
        const std::string firstSave = contents(store_.file());
        // Saving the unchanged contact again must not change a byte, so the rewrite is
        // deterministic.
        ASSERT_TRUE(store_.updateContact(edited));
        EXPECT_EQ(contents(store_.file()), firstSave) << "a second save writes the same bytes";

        const auto after = *store_.enumerateContacts();
        ASSERT_EQ(after.size(), read.size() + 1);
        EXPECT_EQ(after[0].phoneNumbers, edited.phoneNumbers);
        // Every card other than the edited first one must keep its identifier and its original
        // lines.
        for (size_t i = 1; i < read.size(); ++i) {
            EXPECT_EQ(after[i].identifier, read[i].identifier);
            EXPECT_EQ(after[i].cardLines, read[i].cardLines) << "untouched, line for line";
        }
        EXPECT_EQ(after.back().familyName, "新");

        const auto copies = besides();
        EXPECT_EQ(copies.size(), hasProblems ? 1u : 0u);
        for (const auto& copy : copies) EXPECT_EQ(contents(copy), exported);
    }
}

// A file that the store wrote itself keeps its undecodable text byte for byte: it needs no further copy.
TEST_F(ContactStoreTest, UndecodableTextIsKeptAndCopiedBeforeTheFirstRewriteOnly) {
    store_.setAuthorizationStatus(Status::Authorized);
    // Forty GBK byte pairs with no CHARSET cannot be decoded as text.
    std::string gbkName = "N:";  // GBK without a CHARSET saying so
    for (int i = 0; i < 40; ++i) gbkName += "\xB0\xA1";
    const std::string exported = "BEGIN:VCARD\r\nVERSION:3.0\r\n" + gbkName + "\r\nTEL:13500000005\r\nEND:VCARD\r\n";
    put(store_.file(), exported);
    // Three adds give three rewrites, yet one copy stays, holding the original bytes. The
    // undecodable N line stays byte for byte in otherProperties, and the count ends at 1 + 3 = 4.
    for (int save = 0; save < 3; ++save) {
        Contact c = person("李", std::to_string(save), "1");
        ASSERT_TRUE(store_.addContact(c));
        ASSERT_EQ(besides().size(), 1u) << "one copy, made before the first rewrite";
        EXPECT_EQ(contents(besides()[0]), exported);
        EXPECT_EQ(store_.enumerateContacts()->at(0).otherProperties, std::vector<std::string>{gbkName});
    }
    EXPECT_EQ(store_.enumerateContacts()->size(), 4u);
}

// The store's folder on a small file system of its own (a tmpfs in a mount namespace of a helper process, reached
// through its root); skipped where the machine allows no such mount.
class FullDisk : public ContactStoreTest {
protected:
    // unshare runs sh in a new mount namespace, where it mounts a 512 KiB tmpfs on the path passed
    // as $0, prints "mounted" and sleeps to keep the namespace alive. The mount cannot be seen
    // from outside, so the test reaches it through /proc/<pid>/root followed by the mount point's
    // path.
    void SetUp() override {
        ContactStoreTest::SetUp();
        mountPoint_ = dir_ / "disk";
        std::filesystem::create_directories(mountPoint_);
        helper_.start("unshare",
                      {"-rm", "sh", "-c", "mount -t tmpfs -o size=512k tmpfs \"$0\" && echo mounted && exec sleep 120",
                       QString::fromStdString(mountPoint_.string())});
        if (!helper_.waitForReadyRead(5000) || !helper_.readAllStandardOutput().contains("mounted"))
            GTEST_SKIP() << "no tmpfs could be mounted here: " << helper_.readAllStandardError().toStdString();
        disk_ =
            std::filesystem::path("/proc") / std::to_string(helper_.processId()) / "root" / mountPoint_.relative_path();
    }
    void TearDown() override {
        // Killing the helper ends its namespace and, with it, the tmpfs and everything written
        // there.
        helper_.kill();
        helper_.waitForFinished(5000);
        ContactStoreTest::TearDown();
    }
    // Fills the disk, leaving about `room` bytes free.
    void fill(size_t room) {
        std::filesystem::remove(disk_ / "filler");
        std::ofstream filler(disk_ / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), block.size()) && filler.flush()) {
        }
        filler.close();
        const auto size = std::filesystem::file_size(disk_ / "filler");
        std::filesystem::resize_file(disk_ / "filler", size > room ? size - room : 0);
    }

    std::filesystem::path mountPoint_;
    std::filesystem::path disk_;
    QProcess helper_;
};

// The contacts file is on the tmpfs while the access file is not. The stray line outside any card
// gives the file a problem, so the store must copy it before its first rewrite.
TEST_F(FullDisk, LeavesTheOldFileAsItWasAndNoEmptyCopy) {
    ContactStore store(disk_ / "contacts.vcf", dir_ / "access");
    store.setAuthorizationStatus(Status::Authorized);
    std::string exported = "stray text outside any card\r\n";
    for (int i = 0; i < 300; ++i)
        exported += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:张;" + std::to_string(i) + ";;;\r\nNOTE:" + std::string(200, 'n') +
                    "\r\nEND:VCARD\r\n";
    put(store.file(), exported);
    const auto names = [&] {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(disk_))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };

    // With no room for the copy, the add is refused and logged, and the disk holds only the two
    // files that were there before.
    fill(0);  // no room for the copy
    Contact c = person("李", "四", "1");
    testsupport::LogCapture log;
    EXPECT_FALSE(store.addContact(c));
    EXPECT_TRUE(log.contains("通讯录文件无法备份，未保存"));
    EXPECT_EQ(contents(store.file()), exported);
    EXPECT_EQ(names(), (std::vector<std::string>{"contacts.vcf", "filler"})) << "no copy, empty or not";

    // With room for the copy but not for the rewrite, the add still fails. No temporary file may
    // be left behind, and any damaged copy must hold the full original bytes.
    fill(exported.size() + 16 * 1024);  // room for the copy, not for the rewrite besides it
    EXPECT_FALSE(store.addContact(c));
    EXPECT_EQ(contents(store.file()), exported);
    for (const auto& name : names()) {
        EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
        if (name.rfind("contacts.vcf.damaged-", 0) == 0) EXPECT_EQ(contents(disk_ / name), exported);
    }

    // Once the filler is gone the add goes through, giving 300 cards plus the new one.
    std::filesystem::remove(disk_ / "filler");
    EXPECT_TRUE(store.addContact(c));
    EXPECT_EQ(store.enumerateContacts()->size(), 301u);
}

TEST_F(ContactStoreTest, UnreadableFileGivesNothingAndRefusesToSave) {
    store_.setAuthorizationStatus(Status::Authorized);
    // A folder in the file's place makes enumerateContacts return nothing at all, which differs
    // from the empty list a missing file gives.
    std::filesystem::create_directories(store_.file());  // a folder where the file should be
    testsupport::LogCapture log;
    EXPECT_FALSE(store_.enumerateContacts());
    Contact c = person("张", "三", "1");
    EXPECT_FALSE(store_.addContact(c));
    EXPECT_TRUE(log.contains("通讯录文件无法读取"));
}

// Four threads each add ten contacts, so all 4 × 10 = 40 must be in the file at the end.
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
