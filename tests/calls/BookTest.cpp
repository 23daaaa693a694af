// The phone-book fill: the directory against the reference account server over HTTP on loopback, and the handset
// contacts.
#include "calls/dialpad/Book.h"

#include <gtest/gtest.h>

#include "net/Endpoints.h"
#include "net/NetManager.h"
#include "net/UserData.h"
#include "platform/ContactStore.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "store/Database.h"
#include "support/AccountServer.h"
#include "support/PhoneBookRows.h"
#include "support/TestSupport.h"

using namespace std::chrono_literals;
using testsupport::AccountServer;

namespace {

// Before each test, reachability is forced on and the login-return hook is replaced by a no-op.
// The app is pointed at the local account server, the account is set to the demo number, and the
// book, userName and sort defaults are removed. The database is deleted, so every test starts with
// no phone book at all.
class BookAgainstServer : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Reachability::forceStatus(true);
        // TearDown puts back an empty hook and passes nullopt to reachability, which releases both
        // overrides after the test.
        NetManager::setReturnToLogin([] {});
        server_.useForApp();

        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("account", AccountServer::kDemoNumber);
        for (const char* key : {"book", "userName", "sort"}) defaults.removeObjectForKey(key);
        // Deleting the database also gives the refused-request test its check: the file exists
        // afterwards only if something was imported.
        std::filesystem::remove(store::databasePath());
    }
    void TearDown() override {
        // Spinning for 50 ms first lets replies still in flight finish while the no-op login hook
        // and forced reachability are still in place.
        testsupport::spin(50ms);
        NetManager::setReturnToLogin({});
        platform::Reachability::forceStatus(std::nullopt);
        platform::Settings::reload();
    }

    // Logs in to the local server with the demo credentials and stores the reply in UserData. The
    // failure callback ignores its argument and never sets done, so a failed request shows up as
    // the 15 s wait timing out. A reply that is empty sets done but then fails the token check.
    void logIn() {
        // The flag is atomic because waitUntil polls it while the reply callback sets it.
        std::atomic<bool> done{false};
        NetManager::requestWithURLString(
            endpoints::url(endpoints::kLogin), {"user", "pwd", "appver", "imsi", "ip", "token"},
            {AccountServer::kDemoNumber, AccountServer::kDemoPassword, "1.0.0", "0C1D1C8A-0000-4000-8000-0000000000B0",
             "", platform::Settings::value(platform::Setting::SigningConstant)},
            [&](std::optional<Json> reply) {
                if (reply) UserData::sharedInstance().setModel(*reply);
                done = true;
            },
            [](std::optional<std::string>) {});
        // An ASSERT inside a helper returns only from logIn, not from the test, so the calling
        // test goes on after a failed login.
        ASSERT_TRUE(testsupport::waitUntil([&] { return done.load(); }, 15s));
        ASSERT_FALSE(UserData::sharedInstance().token().empty());
    }

    AccountServer server_;
};

TEST_F(BookAgainstServer, DirectoryFillsThePhoneBookAndNamesTheDemoAccount) {
    logIn();
    // The Book is a temporary, yet the fill goes on without it; the wait polls the stored rows
    // until exactly 12 are there.
    calls::Book().accessCompanyAddressBook();
    // The streamed count shows how many rows had arrived when the wait timed out.
    ASSERT_TRUE(testsupport::waitUntil([] { return testsupport::phoneBookRows().size() == 12; }, 15s))
        << testsupport::phoneBookRows().size();

    const auto rows = testsupport::phoneBookRows();
    EXPECT_EQ(rows.front(), (store::PhoneBookEntry{"演示账号", "13800000000"}));
    EXPECT_EQ(rows.back(), (store::PhoneBookEntry{"演示账号二", "13900000000"}));
    auto& defaults = platform::UserDefaults::standard();
    EXPECT_TRUE(defaults.boolForKey("book"));
    EXPECT_EQ(defaults.stringForKey("userName"), "演示账号");
    EXPECT_EQ(defaults.stringForKey("sort"), "未分配");
}

// There is no login here: a made-up token is set, so the directory request is sent and the server
// refuses it.
TEST_F(BookAgainstServer, RefusedRequestImportsNothingAndLeavesBookFalse) {
    UserData::sharedInstance().setModel(Json{{"token", "0123456789abcdef0123456789abcdef"}});
    calls::Book().accessCompanyAddressBook();
    // The test waits until the server log shows the directory path, which proves the request
    // reached the server before anything is checked.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            for (const auto& line : server_.logLines())
                if (line.find(std::string(endpoints::kDirectory)) != std::string::npos) return true;
            return false;
        },
        15s));
    // The extra 300 ms gives the client time to handle the refusal; only after that are the book
    // flag and the missing database file meaningful.
    testsupport::spin(300ms);
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey("book"));
    EXPECT_FALSE(std::filesystem::exists(store::databasePath()));
}

// The handset contacts come from the app's own store, cleaned or not by the system version the app runs as.
TEST(Book, PersonalBookReadsTheHandsetContactsStore) {
    auto& contacts = platform::ContactStore::shared();
    // The store is shared across tests, so it is cleared first to leave zhang as its only contact.
    std::filesystem::remove(contacts.file());  // contacts other tests saved in the shared store
    contacts.setAuthorizationStatus(platform::ContactStore::AuthorizationStatus::Authorized);
    platform::Contact zhang;
    zhang.familyName = "张";
    zhang.givenName = "三";
    zhang.phoneNumbers = {{platform::kLabelPhoneNumberiPhone, "+86 138-0000-1111"}};
    ASSERT_TRUE(contacts.addContact(zhang));
    platform::UserDefaults::standard().setString("account", "13512345678");

    // The same contact is read once per system version. As "10.0" the number "+86 138-0000-1111"
    // is stored as "13800001111". As "8.4" it is stored unchanged.
    for (const auto& [version, number] : {std::pair{"10.0", "13800001111"}, std::pair{"8.4", "+86 138-0000-1111"}}) {
        // The database is deleted on each pass so that the rows from the first version do not show
        // up in the second.
        std::filesystem::remove(store::databasePath());
        platform::Settings::set(platform::Setting::SystemVersion, version);
        calls::Book().getPersonalBook();
        EXPECT_EQ(testsupport::phoneBookRows(), (std::vector<store::PhoneBookEntry>{{"张三", number}})) << version;
    }
    // Reloading the settings undoes the SystemVersion override before later tests run.
    platform::Settings::reload();
    std::filesystem::remove(contacts.file());
}

}  // namespace
