// NetManager against the reference account server over HTTP on loopback: every path, every row of the reply
// dispatch.
#include <gtest/gtest.h>

#include "NetClient.h"
#include "net/Endpoints.h"
#include "net/UserData.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "support/AccountServer.h"
#include "support/TestSupport.h"

using namespace std::chrono_literals;
using platform::Setting;
using platform::Settings;
using testsupport::AccountServer;

namespace {

const std::string kDemo = AccountServer::kDemoNumber;
const std::string kDemoPassword = AccountServer::kDemoPassword;
const std::string kDeviceA = "0C1D1C8A-0000-4000-8000-00000000000A";
const std::string kDeviceB = "0C1D1C8A-0000-4000-8000-00000000000B";

// Each test gets its own AccountServer built from `options`, which a subclass such as
// ShortSessions fills before calling this SetUp.
class AgainstServer : public NetClientTest {
protected:
    void SetUp() override {
        NetClientTest::SetUp();
        // The server is made after the base SetUp, and useForApp points the client at it before
        // any test sends a request.
        server = std::make_unique<AccountServer>(options);
        server->useForApp();
    }
    void TearDown() override {
        NetClientTest::TearDown();
        server.reset();
        // Settings are reloaded only after the server is gone, so the next test starts from them
        // afresh.
        Settings::reload();
    }

    static std::string url(std::string_view path) { return endpoints::url(path); }
    // The signing constant is read from Settings at each call. It is sent as the "token" value of
    // requests made before a session exists.
    static std::string S() { return Settings::value(Setting::SigningConstant); }

    // A successful reply of the server, or an empty object (and a failed test).
    Json ok(const std::string& path, const std::vector<std::string>& keys, const std::vector<std::string>& values) {
        // sendAndWait returns once the request has ended. The outcome is still read under its
        // mutex, because the request's own queue writes it.
        auto outcome = sendAndWait(url(path), keys, values);
        std::lock_guard lock(outcome->mutex);
        EXPECT_EQ(outcome->successes, 1) << path;
        EXPECT_FALSE(outcome->successOnMain) << "success runs on the request's own queue";
        // With no reply an empty object comes back, so callers' value() lookups give their
        // defaults instead of throwing.
        if (!outcome->reply) return Json::object();
        // A reply without "result" reads as 0 here and so fails the check as well.
        EXPECT_EQ(outcome->reply->value("result", 0), 200) << outcome->reply->dump();
        return *outcome->reply;
    }

    Json login(const std::string& number, const std::string& password, const std::string& device = kDeviceA) {
        // The six keys are sent in this order, the device goes in as "imsi" and "ip" is left
        // empty.
        return ok("/kdwlogin", {"user", "pwd", "appver", "imsi", "ip", "token"},
                  {number, password, "1.0.0", device, "", S()});
    }

    std::string requestCode(const std::string& number, const std::string& business) {
        // The business is "1" for registration and "forget" for recovery in the tests below, and
        // an empty validid means the server sent none.
        const Json reply =
            ok("/requestverify", {"user", "appver", "bussiness", "token"}, {number, "1.0.0", business, S()});
        return reply.value("validid", "");
    }

    // A request whose reply code the client passes over: nothing runs and nothing shows.
    void sendIgnored(const std::string& path, const std::vector<std::string>& keys,
                     const std::vector<std::string>& values) {
        // The log size is taken before sending, so only lines written for this request count as
        // its arrival.
        shown->clear();
        const size_t before = server->logLines().size();
        auto outcome = send(url(path), keys, values);
        EXPECT_TRUE(testsupport::waitUntil(
            [&] {
                const auto lines = server->logLines();
                for (size_t i = before; i < lines.size(); ++i)
                    if (lines[i].find(path) != std::string::npos) return true;
                return false;
            },
            15s));
        // Once loading has stopped the reply has been handled, and the 200 ms spin gives a
        // continuation or a message time to appear before the checks that none did.
        EXPECT_TRUE(testsupport::waitUntil([&] { return !shown->loading(); }, 15s)) << "the reply has come";
        testsupport::spin(200ms);
        EXPECT_FALSE(outcome->finished());
        EXPECT_TRUE(shown->messages().empty());
        EXPECT_TRUE(shown->alerts().empty());
    }

    // Must be set before AgainstServer::SetUp, which builds the server from it.
    AccountServer::Options options;
    std::unique_ptr<AccountServer> server;
};

}  // namespace

TEST_F(AgainstServer, LoginHandsOutTheSessionAndTheSipAccountWithoutLoggingSecrets) {
    testsupport::LogCapture log;
    const Json reply = login(kDemo, kDemoPassword);
    std::vector<std::string> keys;
    // The keys are compared in the server's own order, which reply::read keeps.
    for (const auto& [key, value] : reply.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"result", "msg", "token", "extension", "password", "serverip",
                                              "serverport", "enterpriseid", "enterprisename"}));

    UserData::sharedInstance().setModel(reply);
    // The session token is 32 characters, and serverport is read back as text.
    EXPECT_EQ(UserData::sharedInstance().token().size(), 32u);
    EXPECT_EQ(UserData::sharedInstance().extension(), "1000");
    EXPECT_EQ(UserData::sharedInstance().serverip(), "127.0.0.1");
    EXPECT_EQ(UserData::sharedInstance().serverport(), "5060");
    EXPECT_EQ(UserData::sharedInstance().enterprisename(), "柯朗科技");

    // Neither the reply nor any secret (the account password, the signing constant, the SIP
    // password in the reply) may appear in the captured log.
    EXPECT_FALSE(log.contains("信息")) << "a reply carrying a password is not logged";
    EXPECT_FALSE(log.contains(kDemoPassword));
    EXPECT_FALSE(log.contains(S()));
    EXPECT_FALSE(log.contains(reply.value("password", "?")));
}

TEST_F(AgainstServer, ASessionBelongsToOneDevice) {
    const std::string tokenA = login(kDemo, kDemoPassword, kDeviceA).value("token", "");
    const std::vector<std::string> relogin{"user", "appver", "imsi", "ip", "token"};
    // Logging in again from the same device keeps the same token.
    EXPECT_EQ(ok("/kdwrelogin", relogin, {kDemo, "1.0.0", kDeviceA, "", S()}).value("token", ""), tokenA)
        << "the relogin of the same device keeps its session";
    EXPECT_EQ(ok("/getAppCallconfig", {"user", "token"}, {kDemo, tokenA}).value("result", 0), 200);

    // Logging in from device B takes the session. After that, both device A's old token and device
    // A's relogin are refused with the same message, and each refusal sends the user back to login
    // once.
    login(kDemo, kDemoPassword, kDeviceB);
    sendExpectingOnly(url("/getAppCallconfig"), {"user", "token"}, {kDemo, tokenA},
                      "您的账号已在别处登录，请注意账号安全");
    EXPECT_EQ(*returnsToLogin, 1);
    sendExpectingOnly(url("/kdwrelogin"), relogin, {kDemo, "1.0.0", kDeviceA, "", S()},
                      "您的账号已在别处登录，请注意账号安全");
    EXPECT_EQ(*returnsToLogin, 2);
    bool moved = false;
    // Some server log line must name device A, the device that lost the session.
    for (const auto& line : server->logLines()) moved |= line.find(kDeviceA) != std::string::npos;
    EXPECT_TRUE(moved) << "the server knows which device lost the session";
}

TEST_F(AgainstServer, DirectoryListsEveryPersonAndDepartment) {
    const std::string token = login(kDemo, kDemoPassword).value("token", "");
    const Json reply = ok("/downenterprisephonebook", {"user", "token"}, {kDemo, token});
    ASSERT_TRUE(reply.contains("userInfo") && reply.contains("department")) << reply.dump();
    EXPECT_EQ(reply["userInfo"].size(), 12u);
    bool foundSelf = false;
    for (const auto& [key, texts] : reply["userInfo"].items()) {
        // Every directory row holds 14 strings, and the demo number's own row must hold it at
        // index 4 as well as at index 13.
        ASSERT_EQ(texts.size(), 14u) << key;
        for (const auto& t : texts) EXPECT_TRUE(t.is_string());
        if (texts[13] == kDemo) foundSelf = texts[4] == kDemo;
    }
    EXPECT_TRUE(foundSelf);
    // A department id maps to its parent's id and its name, so "10201" sits under "102".
    EXPECT_EQ(reply["department"]["101"], Json::array({"0", "总经办"}));
    EXPECT_EQ(reply["department"]["10201"], Json::array({"102", "华东区"}));
}

TEST_F(AgainstServer, RegistrationNeedsTheCodeTheServerSent) {
    const std::string number = "13800000010";  // in the directory, not yet using the app
    const std::string validid = requestCode(number, "1");
    ASSERT_FALSE(validid.empty());
    const std::string code = server->verificationCode(number);
    ASSERT_EQ(code.size(), 6u);
    const std::vector<std::string> verify{"user", "appver", "validcode", "validid", "token"};
    // The wrong code is chosen to differ from whatever code the server picked.
    const std::string wrong = code == "000000" ? "111111" : "000000";
    {
        // A wrong code comes back without a result, which the verification screen shows as "验证失败".
        auto outcome = sendAndWait(url("/verifyvalid"), verify, {number, "1.0.0", wrong, validid, S()});
        std::lock_guard lock(outcome->mutex);
        // A wrong code still ends in one success call, because a reply without "result" is
        // classified as Success.
        EXPECT_EQ(outcome->successes, 1);
        ASSERT_TRUE(outcome->reply);
        EXPECT_FALSE(outcome->reply->contains("result")) << outcome->reply->dump();
    }
    // Passwords of fewer than 6 or more than 12 characters are refused, and the client says so.
    for (const char* password : {"12", "12345", "1234567890123", "😀😀😀"})
        sendExpectingOnly(url("/userregister"), {"user", "pwd", "appver", "imsi", "mobilenum", "token"},
                          {number, password, "1.0.0", kDeviceA, number, S()}, "请设置6-12位密码");

    // The refused passwords include three emoji, which are twelve bytes of UTF-8 but three
    // characters, so the length rule counts characters. Only now does the correct code verify.
    ok("/verifyvalid", verify, {number, "1.0.0", code, validid, S()});
    const Json registered = ok("/userregister", {"user", "pwd", "appver", "imsi", "mobilenum", "token"},
                               {number, "新密码&=1", "1.0.0", kDeviceA, number, S()});
    EXPECT_EQ(registered.value("enterpriseid", ""), "10001");
    EXPECT_EQ(registered.value("token", "").size(), 32u);
    // Logging in with the new password, which holds & and =, shows that it reached the server
    // intact.
    login(number, "新密码&=1");

    // Once registered, the number is refused a new registration code.
    sendExpectingOnly(url("/requestverify"), {"user", "appver", "bussiness", "token"}, {number, "1.0.0", "1", S()},
                      "该号码已注册");
}

TEST_F(AgainstServer, PasswordRecoveryThenChange) {
    const std::string number = "13900000000";
    // Recovery sends the business "forget", and the reset and change requests below use the keys
    // "User" and "Pwd" with capitals.
    const std::string validid = requestCode(number, "forget");
    ok("/verifyvalid", {"user", "appver", "validcode", "validid", "token"},
       {number, "1.0.0", server->verificationCode(number), validid, S()});
    // A password too short is refused and leaves the verification usable.
    sendExpectingOnly(url("/kdwresetpwd"), {"User", "Pwd", "appver", "validid", "token"},
                      {number, "1", "1.0.0", validid, S()}, "请设置6-12位密码");
    ok("/kdwresetpwd", {"User", "Pwd", "appver", "validid", "token"}, {number, "恢复后的密码", "1.0.0", validid, S()});
    // The successful reset used up the verification, so sending its validid again gets a code the
    // client ignores.
    sendIgnored("/kdwresetpwd", {"User", "Pwd", "appver", "validid", "token"},
                {number, "used again", "1.0.0", validid, S()});

    const std::string token = login(number, "恢复后的密码").value("token", "");
    const std::vector<std::string> change{"User", "Pwd", "newpwd", "token"};
    ok("/kdwchangepwd", change, {number, "恢复后的密码", "第三个新的密码", token});
    login(number, "第三个新的密码");

    const std::string newToken = login(number, "第三个新的密码").value("token", "");
    // A wrong old password is said, and the user stays where they are, logged in.
    sendExpectingOnly(url("/kdwchangepwd"), change, {number, "不是这个", "x", newToken}, "原密码错误");
    EXPECT_EQ(*returnsToLogin, 0);
    // A one-character new password is refused, and the login after it shows that the password is
    // unchanged.
    sendExpectingOnly(url("/kdwchangepwd"), change, {number, "第三个新的密码", "x", newToken}, "请设置6-12位密码");
    login(number, "第三个新的密码");
}

TEST_F(AgainstServer, TransferCallerNumberAndForwardingNumbers) {
    const Json session = login(kDemo, kDemoPassword);
    const std::string token = session.value("token", "");
    const std::string enterprise = session.value("enterpriseid", "");

    const Json config = ok("/getAppCallconfig", {"user", "token"}, {kDemo, token});
    // The call config carries three numbers, each with a type and a number.
    ASSERT_TRUE(config.contains("code") && config["code"].is_array());
    ASSERT_EQ(config["code"].size(), 3u);
    EXPECT_EQ(config["code"][0], (Json{{"type", 1}, {"num", "02566880001"}}));

    const std::vector<std::string> transfer{"user", "account", "appver", "token"};
    EXPECT_EQ(ok("/kdwgettransfernum", transfer, {kDemo, enterprise, "1.0.0", token}).value("transfernum", ""),
              "02566880000");
    ok("/kdwcanceltransfer", transfer, {kDemo, enterprise, "1.0.0", token});
    // An enterprise account that does not exist gets a reply the client ignores.
    sendIgnored("/kdwgettransfernum", transfer, {kDemo, "99999", "1.0.0", token});

    const std::vector<std::string> ani{"User", "appver", "ani", "token"};
    // The caller number may be the user's own number or the enterprise's, and any other number is
    // ignored.
    ok("/kdwsetani", ani, {kDemo, "1.0.0", kDemo, token});
    ok("/kdwsetani", ani, {kDemo, "1.0.0", enterprise, token});
    sendIgnored("/kdwsetani", ani, {kDemo, "1.0.0", "13912345678", token});
}

TEST_F(AgainstServer, ErrorCodesShowTheirMessagesAndReachNoContinuation) {
    const std::vector<std::string> keys{"user", "pwd", "appver", "imsi", "ip", "token"};
    sendExpectingOnly(
        url("/kdwlogin"), keys, {"13700000001", kDemoPassword, "1.0.0", kDeviceA, "", S()},
        "您尚未加入任何企业，请联系公司管理员或拨打柯朗客服电话：" + Settings::value(Setting::CustomerService));
    sendExpectingOnly(url("/kdwlogin"), keys, {"13600000001", kDemoPassword, "1.0.0", kDeviceA, "", S()},
                      "您的app业务已关闭，请联系企业管理员");
    // Neither the no-enterprise refusal nor the closed-service refusal sends the user back, while
    // the wrong password does, and the count becomes 1.
    EXPECT_EQ(*returnsToLogin, 0);
    sendExpectingOnly(url("/kdwlogin"), keys, {kDemo, "wrong", "1.0.0", kDeviceA, "", S()}, "账户或密码错误");
    EXPECT_EQ(*returnsToLogin, 1);

    // Signed with a constant the server does not share: refused with a code the client passes over.
    sendIgnored("/kdwlogin", keys, {kDemo, kDemoPassword, "1.0.0", kDeviceA, "", "not.the.constant"});
    const std::string token = login(kDemo, kDemoPassword).value("token", "");
    // A token with one extra character is ignored, and it does not send the user back to login.
    sendIgnored("/getAppCallconfig", {"user", "token"}, {kDemo, token + "x"});
}

TEST_F(AgainstServer, UnreachableNetworkSendsNothing) {
    // With the network forced down, the message shows at once, no loading appears and the server
    // logs no new line.
    platform::Reachability::forceStatus(false);
    const size_t before = server->logLines().size();
    auto outcome = send(url("/kdwlogin"), {"user", "token"}, {kDemo, S()});
    EXPECT_TRUE(messageShown("无法连接网络")) << "at once";
    testsupport::spin(300ms);
    EXPECT_FALSE(outcome->finished());
    EXPECT_EQ(shown->loadingShown(), 0);
    EXPECT_EQ(server->logLines().size(), before);
}

class ShortSessions : public AgainstServer {
protected:
    void SetUp() override {
        // The server's session lifetime is set before the base SetUp starts it, and the 400 ms
        // sleep in the test outlasts it.
        options.extraArguments = {"--session-lifetime", "0.3"};
        AgainstServer::SetUp();
    }
};

TEST_F(ShortSessions, AnExpiredSessionSendsTheUserBackToLogin) {
    const std::string token = login(kDemo, kDemoPassword).value("token", "");
    std::this_thread::sleep_for(400ms);
    // The expired token gets the same reply as a wrong password and sends the user back to login
    // once.
    sendExpectingOnly(url("/downenterprisephonebook"), {"user", "token"}, {kDemo, token}, "账户或密码错误");
    EXPECT_EQ(*returnsToLogin, 1);
}
