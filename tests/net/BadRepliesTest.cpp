// What goes on the wire, and replies a broken or hostile server could give.
#include <gtest/gtest.h>

#include "NetClient.h"
#include "common/TextFunctions.h"
#include "platform/Settings.h"
#include "support/CannedServer.h"
#include "support/LoopbackListener.h"
#include "support/TestSupport.h"

using namespace std::chrono_literals;
using platform::Setting;
using platform::Settings;

namespace {

// Adds a canned HTTP server that records each request it receives. All cases in a test share it.
class WithPeer : public NetClientTest {
protected:
    testsupport::CannedServer peer;
};

}  // namespace

TEST_F(WithPeer, BodyHoldsThePairsButTheLastThenTheDigestOfAll) {
    struct Case {
        const char* name;
        std::vector<std::string> keys, values;
        std::string sent, signed_;
    };
    // The last pair is never sent; it only enters the digest. For "one pair", the body is
    // "&secret=" followed by the MD5 of "token=T".
    const std::vector<Case> cases{
        {"one pair", {"token"}, {"T"}, "", "token=T"},
        {"two pairs", {"user", "token"}, {"13800000000", "T"}, "user=13800000000", "user=13800000000&token=T"},
        {"five pairs",
         {"user", "pwd", "appver", "imsi", "token"},
         {"13800000000", "p", "1.0.0", "D", "T"},
         "user=13800000000&pwd=p&appver=1.0.0&imsi=D",
         "user=13800000000&pwd=p&appver=1.0.0&imsi=D&token=T"},
        {"unescaped values",
         {"user", "pwd", "token"},
         {"张三&李四", "a=b&c", "T"},
         "user=张三&李四&pwd=a=b&c",
         "user=张三&李四&pwd=a=b&c&token=T"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counting before and after each send ties exactly one received request to this case.
        const size_t before = peer.received().size();
        sendAndWait(peer.url("/kdwlogin"), c.keys, c.values);
        const auto received = peer.received();
        ASSERT_EQ(received.size(), before + 1);
        const auto& r = received.back();
        EXPECT_EQ(r.path, "/kdwlogin");
        EXPECT_EQ(r.body, c.sent + "&secret=" + text::returnMD5String(c.signed_));
        EXPECT_EQ(r.header("Content-Type"), "text/html");
        EXPECT_EQ(r.header("Content-Length"), std::to_string(r.body.size())) << "bytes of UTF-8, not characters";
    }
}

TEST_F(WithPeer, RepliesThatAreNotAnObjectReachSuccessWithNothing) {
    struct Case {
        const char* name;
        testsupport::CannedServer::Reply reply;
        bool hasReply;
    };
    // Only JSON objects reach the continuation as a reply. "huge" (8 MiB inside a string) still
    // counts, while 8 MiB of '{' does not.
    const std::vector<Case> cases{
        {"not JSON", {200, "hello", "text/plain"}, false},
        {"truncated JSON", {200, R"({"result":200,"token":"ab)"}, false},
        {"an array", {200, R"([{"result":101}])"}, false},
        {"empty", {200, ""}, false},
        {"HTTP 500 with HTML",
         {500, "<html><body><h1>500 Internal Server Error</h1></body></html>", "text/html"},
         false},
        {"result as text", {200, R"({"result":"200","msg":"ok"})"}, true},
        {"result as a number", {200, R"({"result":200.0})"}, true},
        {"no result", {200, R"({"msg":"anything"})"}, true},
        {"huge", {200, R"({"result":200,"blob":")" + std::string(8u << 20, 'x') + "\"}"}, true},
        {"huge garbage", {200, std::string(8u << 20, '{')}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Changes what the peer answers for paths it has no specific reply for, including "/x".
        peer.replyToOtherPaths(c.reply);
        auto outcome = sendAndWait(peer.url("/x"), {"user", "token"}, {"1", "T"});
        std::lock_guard lock(outcome->mutex);
        EXPECT_EQ(outcome->successes, 1);
        EXPECT_EQ(outcome->failures, 0);
        EXPECT_EQ(outcome->reply.has_value(), c.hasReply);
        // Expects the success continuation to run off the main thread, unlike the failure
        // continuation in the transport test below.
        EXPECT_FALSE(outcome->successOnMain);
    }
    EXPECT_FALSE(shown->loading());
}

TEST_F(WithPeer, RepliedPasswordIsNotLoggedOtherRepliesAre) {
    testsupport::LogCapture log;
    peer.replyToOtherPaths({200, R"({"result":200,"token":"t","password":"sip-secret"})"});
    sendAndWait(peer.url("/kdwlogin"), {"user", "pwd", "token"}, {"1", "typed-password", "T"});
    peer.replyToOtherPaths({200, R"({"result":200,"note":"保存"})"});
    sendAndWait(peer.url("/x"), {"user", "token"}, {"1", "T"});
    // Lets work queued after the continuations run before the log is checked.
    testsupport::spin(50ms);
    EXPECT_FALSE(log.contains("sip-secret"));
    EXPECT_FALSE(log.contains("typed-password"));
    // The reply is logged with "信息" directly in front of the JSON.
    EXPECT_TRUE(log.contains(R"(信息{"result":200,"note":"保存"})"));
}

TEST_F(NetClientTest, TransportFailuresShowNetworkErrorAndReachFailureOnMain) {
    // A one-second timeout keeps the silent listener's case under the five seconds checked below.
    Settings::set(Setting::RequestTimeout, "1");
    testsupport::LoopbackListener silent, refusing;
    // Closing the listener makes connections to its port get refused.
    refusing.close();
    struct Case {
        const char* name;
        std::string url;
    };
    const std::vector<Case> cases{{"never answers", silent.url("/kdwlogin")},
                                  {"connection refused", refusing.url("/kdwlogin")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto started = std::chrono::steady_clock::now();
        auto outcome = sendAndWait(c.url, {"user", "token"}, {"1", "T"});
        EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
        std::lock_guard lock(outcome->mutex);
        EXPECT_EQ(outcome->failures, 1);
        EXPECT_EQ(outcome->successes, 0);
        EXPECT_TRUE(outcome->failureOnMain);
        EXPECT_TRUE(outcome->error.has_value());
        EXPECT_TRUE(messageShown("网络异常")) << "before the continuation";
        EXPECT_FALSE(shown->loading()) << "removed before the continuation";
    }
    // Restores the settings changed above.
    Settings::reload();
}

TEST_F(NetClientTest, LoadingOverlayStaysUntilTheReplyIsDispatched) {
    Settings::set(Setting::RequestTimeout, "1");
    testsupport::LoopbackListener silent;
    // Sends without waiting, so the overlay can be checked while the request is still outstanding.
    auto outcome = send(silent.url("/kdwlogin"), {"token"}, {"T"});
    EXPECT_TRUE(shown->loading()) << "at once";
    testsupport::spin(300ms);
    EXPECT_TRUE(shown->loading());
    EXPECT_TRUE(testsupport::waitUntil([&] { return outcome->finished(); }, 5s));
    EXPECT_FALSE(shown->loading()) << "removed before the continuation";
    // One overlay is shown and removed exactly once, and it is gone before the continuation runs.
    EXPECT_EQ(shown->loadingRemoved(), 1);
    Settings::reload();
}
