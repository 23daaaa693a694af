// The push client against a real mosquitto broker on a free loopback port.
#include <gtest/gtest.h>

#include <mosquitto.h>

#include "platform/NotificationCenter.h"
#include "platform/PushClient.h"
#include "platform/Settings.h"
#include "support/LocalStack.h"
#include "support/TestSupport.h"

using platform::PushClient;

namespace {

// Twenty-four lowercase hex digits, the form isValidAppKey accepts; it also forms the middle of
// every alias topic.
const std::string kKey = "0123456789abcdef01234567";

// Publishes one message to the broker and waits until it is handed over.
void publish(int port, const std::string& topic, const std::string& payload) {
    mosquitto_lib_init();
    // This is a separate short-lived mosquitto client, apart from the PushClient under test. It
    // connects to the loopback broker with a 10 s keepalive.
    mosquitto* m = mosquitto_new(nullptr, true, nullptr);
    ASSERT_EQ(mosquitto_connect(m, "127.0.0.1", port, 10), MOSQ_ERR_SUCCESS);
    int mid = 0;
    // Published at QoS 1 and not retained.
    ASSERT_EQ(mosquitto_publish(m, &mid, topic.c_str(), static_cast<int>(payload.size()), payload.data(), 1, false),
              MOSQ_ERR_SUCCESS);
    // Twenty loop passes of up to 20 ms each, about 400 ms at most, give the QoS 1 exchange time
    // to finish before the disconnect.
    for (int i = 0; i < 20; ++i) mosquitto_loop(m, 20, 1);
    mosquitto_disconnect(m);
    mosquitto_destroy(m);
}

// Each test gets a fresh stack, client and pair of tokens. The tokens append each message's
// userInfo and count logins from the client's notifications. Members are destroyed in reverse
// order, so the tokens go before the client and the stack.
struct Push : ::testing::Test {
    testsupport::LocalStack stack;
    PushClient client;
    std::vector<nlohmann::json> messages;
    int logins = 0;
    platform::ObserverToken onMessage{platform::kPushDidReceiveMessageNotification,
                                      [this](const platform::Notification& n) { messages.push_back(n.userInfo); }};
    platform::ObserverToken onLogin{platform::kPushDidLoginNotification,
                                    [this](const platform::Notification&) { ++logins; }};

    // An empty options object and the fixed key; the remaining arguments are empty optionals or
    // false.
    void setUpClient() { client.setupWithOption(nlohmann::json::object(), kKey, std::nullopt, false, std::nullopt); }
    void send(const std::string& alias, const std::string& payload) {
        publish(stack.brokerPort(), "kelang/" + kKey + "/alias/" + alias, payload);
    }
    // Something that is delivered shows every earlier message was handled too (the broker keeps their order).
    void sendMarkerAndWait(const std::string& alias) {
        send(alias, R"({"content":"marker"})");
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return !messages.empty() && messages.back().value("content", "") == "marker"; }));
    }
};

}  // namespace

TEST_F(Push, OnlyMessagesForTheClientsOwnAliasArrive) {
    ASSERT_TRUE(stack.startBroker());
    setUpClient();
    ASSERT_TRUE(testsupport::waitUntil([&] { return logins == 1; }));
    // Sent before any alias is set. The final count of 2 shows it was never delivered later.
    send("13800000000", R"({"content":"before any alias"})");

    client.setAlias("13800000000");
    ASSERT_TRUE(testsupport::waitUntil([&] { return client.isConnected(); }));
    testsupport::spin(std::chrono::milliseconds(200));
    send("13800000001", R"({"content":"someone else"})");
    send("13800000000", R"({"content":"offline","extras":{"a":1}})");
    // Waiting for the first message before the marker keeps messages[0] the offline one. The total
    // of 2 is offline plus marker, with the other alias's message left out.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !messages.empty(); }));
    sendMarkerAndWait("13800000000");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0]["content"], "offline");
    EXPECT_EQ(messages[0]["extras"]["a"], 1) << "the whole message is the user info";

    // An empty alias stops delivery: a message sent 200 ms later must not arrive within the next
    // 500 ms.
    client.setAlias("");
    testsupport::spin(std::chrono::milliseconds(200));
    send("13800000000", R"({"content":"after logout"})");
    testsupport::spin(std::chrono::milliseconds(500));
    EXPECT_EQ(messages.size(), 2u) << "an empty alias receives nothing";
}

TEST_F(Push, MessagesWithoutATextContentAreDropped) {
    ASSERT_TRUE(stack.startBroker());
    setUpClient();
    client.setAlias("13800000000");
    ASSERT_TRUE(testsupport::waitUntil([&] { return logins == 1; }));
    testsupport::spin(std::chrono::milliseconds(200));
    // The last is nested 100,000 deep around a good content: its value would be copied on its way to the handler.
    const std::string deep = R"({"content":"x","y":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // Seven payloads, each without a top-level string content, not a JSON object, or, for the last
    // one, nested too deep. Only the marker may arrive, so the size is 1.
    for (const std::string& bad : {std::string(R"({"title":"no content"})"), std::string(R"({"content":42})"),
                                   std::string(R"({"content":null})"), std::string(R"(["content"])"),
                                   std::string("not json at all"), std::string(), deep})
        send("13800000000", bad);
    sendMarkerAndWait("13800000000");
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(Push, AnAliasThatIsATopicPatternReceivesNothing) {
    // Aliases holding the MQTT wildcards # and +, or the level separator /, map to an empty topic.
    // A plain number maps under kelang/<key>/alias/.
    EXPECT_EQ(PushClient::topicForAlias(kKey, "#"), "");
    EXPECT_EQ(PushClient::topicForAlias(kKey, "138+"), "");
    EXPECT_EQ(PushClient::topicForAlias(kKey, "a/b"), "");
    EXPECT_EQ(PushClient::topicForAlias(kKey, "13800000000"), "kelang/" + kKey + "/alias/13800000000");

    ASSERT_TRUE(stack.startBroker());
    setUpClient();
    // With # as alias the client still logs in but gets no topic, so a message to a real alias
    // stays unseen.
    client.setAlias("#");
    ASSERT_TRUE(testsupport::waitUntil([&] { return logins == 1; }));
    testsupport::spin(std::chrono::milliseconds(200));
    send("13800000000", R"({"content":"not yours"})");
    testsupport::spin(std::chrono::milliseconds(500));
    EXPECT_TRUE(messages.empty());
}

TEST_F(Push, AnUnreachableBrokerIsRetriedAndARestartedOneRejoined) {
    // freePort gives a port with no broker yet; the same port is read back from this setting below
    // to start one there.
    platform::Settings::set(platform::Setting::PushBroker, "127.0.0.1:" + std::to_string(testsupport::freePort()));
    const auto began = std::chrono::steady_clock::now();
    setUpClient();
    client.setAlias("13800000000");
    // Setup and setAlias return within 200 ms even though nothing answers on the port.
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(200)) << "set-up does not wait";
    testsupport::spin(std::chrono::milliseconds(300));
    EXPECT_FALSE(client.isConnected());

    // The broker comes up on the port the client was given.
    const auto broker = platform::Settings::value(platform::Setting::PushBroker);
    ASSERT_TRUE(stack.startBrokerOn(std::stoi(broker.substr(broker.rfind(':') + 1))));
    ASSERT_TRUE(testsupport::waitUntil([&] { return logins == 1; }, std::chrono::seconds(15)));
    sendMarkerAndWait("13800000000");

    stack.stopBroker();
    // Stopping the broker drops the connection. Restarting it on the same port must bring a second
    // login within 15 s.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !client.isConnected(); }));
    ASSERT_TRUE(stack.startBrokerOn(stack.brokerPort()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return logins == 2; }, std::chrono::seconds(15)));
    // Without clearing, the earlier marker at the back of messages would satisfy the wait at once.
    messages.clear();
    sendMarkerAndWait("13800000000");
}

TEST(PushKey, OnlyTwentyFourLowerCaseHexDigitsAreAKey) {
    // Exactly 24 characters, all 0-9 or a-f. Upper case, 23 or 25 characters, and a g are each
    // rejected.
    EXPECT_TRUE(PushClient::isValidAppKey("6b12b41633191a4ca7871245"));
    EXPECT_FALSE(PushClient::isValidAppKey("6B66DCD0A0D80A1F620C288D"));
    EXPECT_FALSE(PushClient::isValidAppKey("6bcff89f3477f88b2171d2f"));
    EXPECT_FALSE(PushClient::isValidAppKey("6bf633e8b5a8c3ce6d1454a59"));
    EXPECT_FALSE(PushClient::isValidAppKey("6b591q091j3188682339998f"));
}
