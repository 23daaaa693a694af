// Who may listen on the push broker as the local stack runs it: the account server keeps a login for each
// logged-in number, and nobody else (anonymous clients, another number's login, a login that a newer one replaced)
// reads an alias's messages.
#include <gtest/gtest.h>
#include <httplib.h>
#include <mosquitto.h>

#include <mutex>

#include "platform/NotificationCenter.h"
#include "platform/PushClient.h"
#include "platform/Settings.h"
#include "protocol/PushLogin.h"
#include "protocol/Signing.h"
#include "support/LocalStack.h"
#include "support/TestSupport.h"

using namespace std::chrono_literals;
using platform::PushClient;

namespace {

const std::string kAccount = "13800000000";
const std::string kOther = "13800000001";

// A raw MQTT client that tries to read every alias's messages.
class Listener {
public:
    Listener(int port, const std::string& user, const std::string& password) {
        mosquitto_lib_init();
        mosq_ = mosquitto_new(nullptr, true, this);
        if (!user.empty()) mosquitto_username_pw_set(mosq_, user.c_str(), password.c_str());
        mosquitto_connect_callback_set(mosq_, [](mosquitto* m, void* self, int rc) {
            auto* listener = static_cast<Listener*>(self);
            listener->answer_ = rc;
            if (rc == 0) {
                mosquitto_subscribe(m, nullptr, "kelang/#", 1);
                mosquitto_subscribe(m, nullptr, ("kelang/" + key() + "/alias/" + kAccount).c_str(), 1);
            }
        });
        mosquitto_subscribe_callback_set(mosq_, [](mosquitto*, void* self, int, int, const int*) {
            ++static_cast<Listener*>(self)->subscriptions_;
        });
        mosquitto_message_callback_set(mosq_, [](mosquitto*, void* self, const mosquitto_message* m) {
            auto* listener = static_cast<Listener*>(self);
            std::lock_guard lock(listener->mutex_);
            listener->topics_.emplace_back(m->topic);
        });
        mosquitto_connect(mosq_, "127.0.0.1", port, 10);
        mosquitto_loop_start(mosq_);
    }
    ~Listener() {
        mosquitto_disconnect(mosq_);
        mosquitto_loop_stop(mosq_, true);
        mosquitto_destroy(mosq_);
    }
    // The broker's answer to the connection (0: accepted), once there is one; and, when accepted, both subscriptions
    // were answered.
    bool settled() const { return answer_ >= 0 && (answer_ != 0 || subscriptions_ == 2); }
    int answer() const { return answer_; }
    std::vector<std::string> topics() const {
        std::lock_guard lock(mutex_);
        return topics_;
    }

    static std::string key() { return platform::Settings::value(platform::Setting::PushAppKey); }

private:
    mosquitto* mosq_ = nullptr;
    std::atomic<int> answer_{-1};
    std::atomic<int> subscriptions_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> topics_;
};

struct BrokerAccess : ::testing::Test {
    testsupport::LocalStack stack;
    PushClient device;  // the app on the first device
    std::vector<nlohmann::json> messages;
    platform::ObserverToken onMessage{platform::kPushDidReceiveMessageNotification,
                                      [this](const platform::Notification& n) { messages.push_back(n.userInfo); }};

    void SetUp() override {
        ASSERT_TRUE(stack.startBroker(testsupport::BrokerAccess::ServerPublishes));
        ASSERT_TRUE(stack.startAccountServer());
    }
    void TearDown() override { device.stop(); }

    // The session token of a login of `number` on the device `imsi`.
    std::string login(const std::string& number, const std::string& imsi) {
        httplib::Client client("127.0.0.1", stack.accountServer()->port());
        const auto res =
            client.Post("/kdwlogin",
                        signing::signedBody({"user", "pwd", "appver", "imsi", "ip", "token"},
                                            {number, "kelang123", "1.0.0", imsi, "",
                                             platform::Settings::value(platform::Setting::SigningConstant)}),
                        "text/html");
        return res ? nlohmann::json::parse(res->body, nullptr, false).value("token", "") : "";
    }
    int push(const std::string& alias, const std::string& content) {
        httplib::Client admin("127.0.0.1", stack.adminPort());
        admin.set_bearer_token_auth(stack.accountServer()->adminToken());
        const auto res = admin.Post("/push/" + alias, content, "text/plain");
        return res ? res->status : -1;
    }
    bool received(const std::string& content) {
        return std::any_of(messages.begin(), messages.end(),
                           [&](const nlohmann::json& m) { return m.value("content", "") == content; });
    }
};

}  // namespace

TEST_F(BrokerAccess, OnlyTheNumbersOwnLoginReadsItsMessages) {
    const std::string first = login(kAccount, "device-1");
    ASSERT_FALSE(first.empty());
    device.setCredentials(kAccount, pushlogin::password(first));
    device.setupWithOption(nlohmann::json::object(), Listener::key(), std::nullopt, false, std::nullopt);
    device.setAlias(kAccount);
    ASSERT_TRUE(testsupport::waitUntil([&] { return device.isConnected(); }, 10s));

    const std::string other = login(kOther, "device-9");
    Listener anonymous(stack.brokerPort(), "", "");
    Listener wrongPassword(stack.brokerPort(), kAccount, pushlogin::password("guessed"));
    Listener otherNumber(stack.brokerPort(), kOther, pushlogin::password(other));
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return anonymous.settled() && wrongPassword.settled() && otherNumber.settled(); }, 10s));
    EXPECT_NE(anonymous.answer(), 0);
    EXPECT_NE(wrongPassword.answer(), 0);
    EXPECT_EQ(otherNumber.answer(), 0) << "a number reads its own alias";

    // The app gets what is sent to its alias, by the administration port and by a login on another device.
    const std::string transfer = R"({"event":"transfer","ani":"13900000000"})";
    ASSERT_TRUE(testsupport::waitUntil([&] { return push(kAccount, transfer) == 200 && received(transfer); }, 10s));
    const std::string second = login(kAccount, "device-2");
    ASSERT_FALSE(second.empty());
    const std::string offline = R"({"event":"offline","imsi":"device-2"})";
    EXPECT_TRUE(testsupport::waitUntil([&] { return received(offline); }, 10s)) << "the old device learns of it";

    // The other number's own messages reach its listener: had it been let read the first alias, it would have too.
    ASSERT_EQ(push(kOther, "for the other number"), 200);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !otherNumber.topics().empty(); }, 5s));
    for (const auto& topic : otherNumber.topics()) EXPECT_EQ(topic, "kelang/" + Listener::key() + "/alias/" + kOther);
    EXPECT_TRUE(anonymous.topics().empty());
    EXPECT_TRUE(wrongPassword.topics().empty());

    // The new login replaced the first one's broker password; the second's is let in.
    Listener replaced(stack.brokerPort(), kAccount, pushlogin::password(first));
    Listener current(stack.brokerPort(), kAccount, pushlogin::password(second));
    ASSERT_TRUE(testsupport::waitUntil([&] { return replaced.settled() && current.settled(); }, 10s));
    EXPECT_NE(replaced.answer(), 0);
    EXPECT_EQ(current.answer(), 0);
}
