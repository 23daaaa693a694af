/*
 * Tests Reachability. targetOf takes the host and port, explicit or by scheme default, out of http
 * and https URLs. isReachable counts any answer from the account server's host as reachable, even
 * a refused connection, and an unresolvable name as unreachable. forceStatus overrides the probe,
 * and a query returns quickly even for an unrouted address. The fixture clears the forced status
 * and reloads settings after each test, so overrides do not leak into later tests.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "support/LoopbackListener.h"

using platform::Reachability;
using platform::Setting;
using platform::Settings;
using namespace std::chrono_literals;

namespace {

struct ReachabilityTest : ::testing::Test {
    void TearDown() override {
        Reachability::forceStatus(std::nullopt);
        Settings::reload();
    }
};

}  // namespace

TEST(ReachabilityTarget, HostAndPortOfTheServerUrl) {
    struct Case {
        std::string url, host, port;
    };
    // Ports default by scheme (80 for http, 443 for https), user info is dropped and IPv6 brackets
    // are removed. A URL without a scheme, or with ftp, yields nothing.
    for (const Case& c : std::vector<Case>{{"http://127.0.0.1:8002", "127.0.0.1", "8002"},
                                           {"http://example.org/path", "example.org", "80"},
                                           {"https://user@example.org", "example.org", "443"},
                                           {"http://[::1]:8002/x", "::1", "8002"}}) {
        const auto t = Reachability::targetOf(c.url);
        ASSERT_TRUE(t) << c.url;
        EXPECT_EQ(t->host, c.host);
        EXPECT_EQ(t->port, c.port);
    }
    EXPECT_FALSE(Reachability::targetOf("127.0.0.1:8002"));
    EXPECT_FALSE(Reachability::targetOf("ftp://host"));
}

TEST_F(ReachabilityTest, AnsweringOrRefusingHostIsReachable) {
    testsupport::LoopbackListener open;
    Settings::set(Setting::AccountServer, open.url());
    EXPECT_TRUE(Reachability::isReachable());

    testsupport::LoopbackListener closed;
    closed.close();
    Settings::set(Setting::AccountServer, closed.url());
    EXPECT_TRUE(Reachability::isReachable()) << "a refusal comes from a host the network reaches";

    // A name that never resolves; a slow resolver may leave the first answers to the request itself.
    Settings::set(Setting::AccountServer, "http://host.invalid:8002");
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // Polls every 20 ms for up to 10 s until the answer turns false, then checks once more.
    while (Reachability::isReachable() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(Reachability::isReachable());
}

TEST_F(ReachabilityTest, ForcedStatusWins) {
    testsupport::LoopbackListener open;
    Settings::set(Setting::AccountServer, open.url());
    Reachability::forceStatus(false);
    EXPECT_FALSE(Reachability::isReachable());
    // Clearing the forced value brings back the live probe, which finds the open listener.
    Reachability::forceStatus(std::nullopt);
    EXPECT_TRUE(Reachability::isReachable());
}

TEST_F(ReachabilityTest, AskingNeverHoldsTheCallerLong) {
    // An address that is not routed: the probe fails at once or waits for its own timeout in the background.
    Settings::set(Setting::AccountServer, "http://192.0.2.1:8002");
    const auto started = std::chrono::steady_clock::now();
    Reachability::isReachable();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 600ms);
}
