// The settings' request functions against a canned server: what a reply stores does not depend on the screen that
// asked, the result reaches the main thread before the request's end, and a screen that has gone hears nothing.
#include <gtest/gtest.h>

#include <QObject>
#include <memory>

#include "net/Delivery.h"
#include "net/NetManager.h"
#include "platform/Dispatch.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "settings/SettingsRequests.h"
#include "support/CannedServer.h"
#include "support/TestSupport.h"

using platform::Setting;
using platform::Settings;
using testsupport::waitUntil;

namespace {

// All cases store and read the transfer switch under this account number.
constexpr const char* kNumber = "13800000001";

struct SettingsRequests : ::testing::Test {
    testsupport::CannedServer canned;
    std::vector<std::string> events;  // main thread only

    // Points the account server at the canned server with a timeout setting of 1, clears the
    // presenter so nothing is shown, and starts each test with the transfer switch off.
    void SetUp() override {
        platform::Reachability::forceStatus(true);
        NetManager::setPresenter({});
        Settings::set(Setting::AccountServer, canned.url());
        Settings::set(Setting::RequestTimeout, "1");
        storeTransfer(false);
    }
    void TearDown() override {
        platform::Reachability::forceStatus(std::nullopt);
        Settings::reload();
    }
    // Both helpers work on the switch stored under kTransferKey for kNumber.
    static void storeTransfer(bool on) { account::storeSwitch(account::kTransferKey, kNumber, on); }
    static bool transferStored() { return account::storedSwitch(account::kTransferKey, kNumber); }

    // The request's end, noted on the main thread.
    std::function<void()> ended() {
        // The end callback asserts that it runs on the main thread, and each test detects the end
        // through the "ended" entry it records.
        return [this] {
            EXPECT_TRUE(dispatch::is_main_thread());
            events.push_back("ended");
        };
    }
};

TEST_F(SettingsRequests, TransferCodeIsStoredAndReachesTheMainThreadBeforeTheEnd) {
    const struct {
        const char* name;
        const char* body;
        std::optional<std::string> code;
        bool heard;  // a code the client handles itself reaches only the end, and stores nothing
    } cases[] = {
        {"a code", R"({"result":200,"transfernum":"*72#4001234"})", "*72#4001234", true},
        {"accepted without a code", R"({"result":200})", std::nullopt, true},
        {"no result, a code", R"({"transfernum":"*72"})", std::nullopt, true},
        {"not JSON", "<html>502</html>", std::nullopt, true},
        {"a code the client handles", R"({"result":201,"transfernum":"*72"})", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every path is answered with the case's body, labelled text/html whatever the body holds.
        canned.replyToOtherPaths({200, c.body, "text/html"});
        // The switch starts opposite to what a code would store: off when a code is expected and
        // on otherwise. The final check therefore sees a change only if the reply wrote one, and
        // the 201 case must leave it on.
        const bool before = !c.code;  // what the reply changes, if it changes anything
        storeTransfer(before);
        events.clear();
        account::fetchTransferCode(
            kNumber, "10001", "T",
            [&](std::optional<std::string> code) {
                EXPECT_TRUE(dispatch::is_main_thread());
                EXPECT_EQ(code, c.code);
                // Inside the callback the switch must already match the code, so the reply is
                // stored before the screen hears of it.
                EXPECT_EQ(transferStored(), c.code.has_value()) << "stored before the screen hears of it";
                events.push_back("done");
            },
            ended());
        ASSERT_TRUE(waitUntil([&] { return !events.empty() && events.back() == "ended"; }));
        const std::vector<std::string> expected =
            c.heard ? std::vector<std::string>{"done", "ended"} : std::vector<std::string>{"ended"};
        EXPECT_EQ(events, expected);
        // In heard cases the switch ends on exactly when a code came, and the handled case leaves
        // it as before.
        EXPECT_EQ(transferStored(), c.heard ? c.code.has_value() : before);
    }
}

TEST_F(SettingsRequests, AFailedFetchStoresTransferOffAndEndsWithoutAResult) {
    Settings::set(Setting::AccountServer, "http://127.0.0.1:1");  // nothing listens
    storeTransfer(true);
    bool heard = false;
    account::fetchTransferCode(
        kNumber, "10001", "T", [&](std::optional<std::string>) { heard = true; }, ended());
    // Only ended() records events in this test, so the first event marks the end.
    ASSERT_TRUE(waitUntil([&] { return !events.empty(); }));
    EXPECT_FALSE(heard);
    EXPECT_FALSE(transferStored());
}

TEST_F(SettingsRequests, AScreenThatHasGoneHearsNothingYetTheReplyIsStored) {
    canned.replyToOtherPaths({200, R"({"result":200,"transfernum":"*72"})", "text/html"});
    // A plain QObject stands in for the screen. whileAlive wraps both callbacks with it, and it is
    // destroyed right after the request starts.
    auto screen = std::make_unique<QObject>();
    bool heard = false, endedSeen = false;
    account::fetchTransferCode(kNumber, "10001", "T",
                               net::whileAlive(screen.get(), [&](std::optional<std::string>) { heard = true; }),
                               net::whileAlive(screen.get(), [&] { endedSeen = true; }));
    screen.reset();
    // Waits until the server has the request and the switch is stored, then spins 100 ms more so
    // that a late callback would have time to arrive.
    ASSERT_TRUE(waitUntil([&] { return !canned.received().empty() && transferStored(); }));
    testsupport::spin(std::chrono::milliseconds(100));
    EXPECT_FALSE(heard);
    EXPECT_FALSE(endedSeen);
}

TEST_F(SettingsRequests, ForwardingNumbersArriveOnlyForAReadableReply) {
    const struct {
        const char* name;
        const char* body;
        // nullopt means the callback must never run, and a number is the list size it must
        // receive.
        std::optional<size_t> numbers;
    } cases[] = {
        {"two numbers", R"({"result":200,"code":[{"type":1,"num":"02088886666"},{"type":0,"num":13800000002}]})", 2},
        {"no list", R"({"result":200})", 0},
        {"not JSON", "<html>502</html>", std::nullopt},
    };
    // In the first case one number is a JSON number rather than a string, and both entries must
    // still arrive.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        canned.replyToOtherPaths({200, c.body, "text/html"});
        // Counting earlier requests lets each case wait for its own request to reach the server.
        const size_t before = canned.received().size();
        std::optional<size_t> got;
        account::requestForwardingNumbers(kNumber, "T", [&](std::vector<account::ForwardingNumber> numbers) {
            EXPECT_TRUE(dispatch::is_main_thread());
            got = numbers.size();
        });
        ASSERT_TRUE(waitUntil([&] { return canned.received().size() == before + 1; }));
        // An unreadable reply gives nothing to wait for, so a fixed 100 ms spin gives any stray
        // callback time to show itself.
        if (c.numbers)
            ASSERT_TRUE(waitUntil([&] { return got.has_value(); }));
        else
            testsupport::spin(std::chrono::milliseconds(100));
        EXPECT_EQ(got, c.numbers);
    }
}

}  // namespace
