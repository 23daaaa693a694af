// The reference account server on its own: malformed requests, stored passwords, the SIP users it hands out.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/Settings.h"
#include "protocol/PasswordRule.h"
#include "protocol/Signing.h"
#include "support/AccountServer.h"
#include "support/TestSupport.h"

using testsupport::AccountServer;

namespace {

// Returns the signing constant from the settings. Bodies signed with it pass the server's digest
// check; signing with any other value, as the "signed with another constant" case does, gets
// result 103.
std::string constant() {
    return platform::Settings::value(platform::Setting::SigningConstant);
}

// A default Answer (status 0 and a null body) means no HTTP reply came back. A body that is not
// JSON parses to a discarded value rather than throwing, because `post` calls parse with
// exceptions turned off.
struct Answer {
    int status = 0;
    nlohmann::json body;
};

// Opens a new loopback client for each call. `timeoutSeconds` limits how long the read waits, so a
// stalled server shows up as an empty Answer.
Answer post(const AccountServer& server, const std::string& path, const std::string& body, int timeoutSeconds = 5) {
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(timeoutSeconds);
    auto res = client.Post(path.c_str(), body, "text/html");
    if (!res) return {};
    return {res->status, nlohmann::json::parse(res->body, nullptr, false)};
}

// Signs a login for the demo number. `secret` is the last value and goes under the key "token", so
// anything other than constant() yields a body the server refuses.
std::string loginBody(const std::string& password, const std::string& secret) {
    return signing::signedBody({"user", "pwd", "appver", "imsi", "ip", "token"},
                               {AccountServer::kDemoNumber, password, "1.0.0", "D", "", secret});
}

// Signed with the real constant, so only `number` decides whether the server sends a code.
std::string requestVerifyBody(const std::string& number) {
    return signing::signedBody({"user", "appver", "bussiness", "token"}, {number, "1.0.0", "1", constant()});
}

// A TCP connection to the server that sends nothing.
class SilentConnection {
public:
    // Connects to loopback on `port` and never writes. The server therefore holds an open
    // connection with no request on it. `connected_` records whether connect succeeded.
    explicit SilentConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    // Closes the descriptor whether or not the connect succeeded. Copying is deleted so that only
    // one object ever closes a given descriptor.
    ~SilentConnection() { ::close(fd_); }
    SilentConnection(const SilentConnection&) = delete;
    SilentConnection& operator=(const SilentConnection&) = delete;
    bool connected() const { return connected_; }

private:
    int fd_;
    bool connected_ = false;
};

}  // namespace

TEST(AccountServer, RefusesMalformedRequestsAndKeepsServing) {
    AccountServer server;
    struct Case {
        const char* name;
        std::string path, body;
        int status, result;
    };
    std::string badDigest = loginBody(AccountServer::kDemoPassword, constant());
    // Changes only the last character of the body, which this case treats as part of the digest. A
    // '0' becomes '1' and anything else becomes '0', so the character always differs.
    badDigest.back() = badDigest.back() == '0' ? '1' : '0';
    // "binary body" passes an explicit length of 13, so its embedded NULs are sent. "huge body" is
    // 2u << 20 = 2,097,152 bytes and must be answered with 413.
    const std::vector<Case> cases{
        {"good", "/kdwlogin", loginBody(AccountServer::kDemoPassword, constant()), 200, 200},
        {"wrong digest", "/kdwlogin", badDigest, 200, 103},
        {"signed with another constant", "/kdwlogin", loginBody(AccountServer::kDemoPassword, "x"), 200, 103},
        {"no digest", "/kdwlogin", "user=13800000000&pwd=kelang123&appver=1&imsi=D&ip=", 200, 104},
        {"missing key", "/kdwlogin", signing::signedBody({"user", "pwd", "token"}, {"1", "2", constant()}), 200, 104},
        {"empty body", "/kdwlogin", "", 200, 104},
        {"binary body", "/kdwrelogin", std::string("\0\xff\xfe&secret=\0", 13), 200, 104},
        {"unknown path", "/nothing", loginBody("x", constant()), 404, 404},
        {"huge body", "/kdwlogin", std::string(2u << 20, 'a'), 413, 413},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer a = post(server, c.path, c.body);
        EXPECT_EQ(a.status, c.status);
        // A failed ASSERT ends the whole test, not just this case. It is needed here because
        // json::value on anything but an object throws.
        ASSERT_TRUE(a.body.is_object()) << a.body.dump();
        EXPECT_EQ(a.body.value("result", 0), c.result);
    }
    // Runs after every malformed case, so it shows that none of them stopped the server.
    EXPECT_EQ(post(server, "/kdwlogin", loginBody(AccountServer::kDemoPassword, constant())).body.value("result", 0),
              200)
        << "still serving";
}

TEST(AccountServer, StoresOnlySaltedPasswordHashes) {
    const auto db = testsupport::home() / "accounts.sqlite";
    {
        // The inner block ends this server's lifetime before the test opens the same database file
        // directly.
        AccountServer server({.extraArguments = {"--db", db.string()}});
        EXPECT_EQ(
            post(server, "/kdwlogin", loginBody(AccountServer::kDemoPassword, constant())).body.value("result", 0),
            200);
    }
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    // Rows whose hash is NULL are excluded, so sqlite3_column_text never yields a null pointer for
    // the std::string built below.
    ASSERT_EQ(sqlite3_prepare_v2(handle, "select password_hash from user where password_hash is not null", -1, &stmt,
                                 nullptr),
              SQLITE_OK);
    std::set<std::string> hashes;
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const std::string hash = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // The stored hash must not contain the plaintext password. The rfind call with position 0
        // checks for the "pbkdf2-sha256$" prefix only at the start.
        EXPECT_EQ(hash.find(AccountServer::kDemoPassword), std::string::npos);
        EXPECT_EQ(hash.rfind("pbkdf2-sha256$", 0), 0u);
        hashes.insert(hash);
        ++rows;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(handle);
    // More than ten stored hashes means the seeded users were written to this file.
    EXPECT_GT(rows, 10);
    EXPECT_EQ(hashes.size(), static_cast<size_t>(rows)) << "the same password hashes differently for every user";

    // The data outlives the process: a second start on the same file does not seed again.
    AccountServer again({.extraArguments = {"--db", db.string()}});
    // A login succeeds on the second start against the same file.
    EXPECT_EQ(post(again, "/kdwlogin", loginBody(AccountServer::kDemoPassword, constant())).body.value("result", 0),
              200);
}

TEST(AccountServer, PrintsTheSipUsersOfItsSeed) {
    // KELANG_ACCOUNT_SERVER_BIN and KELANG_SOURCE_DIR are compile-time macros. The binary runs
    // with its output read through a pipe.
    const std::string command =
        std::string(KELANG_ACCOUNT_SERVER_BIN) + " --print-sip-users --seed " + KELANG_SOURCE_DIR + "/dev/seed.json";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> lines;
    char line[256];
    while (std::fgets(line, sizeof line, pipe)) lines.emplace_back(line);
    // pclose returns the child's wait status, so 0 means the binary exited normally with code 0.
    EXPECT_EQ(::pclose(pipe), 0);
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines.front(), "1000 sip-1000-0000\n");
}

TEST(AccountServer, LoginHandsOutTheSipSwitchOfTheCommandLine) {
    // The host and port given in "--sip-switch host:port" come back as two separate string fields
    // of the login reply.
    AccountServer server({.extraArguments = {"--sip-switch", "127.0.0.2:5070"}});
    const Answer a = post(server, "/kdwlogin", loginBody(AccountServer::kDemoPassword, constant()));
    EXPECT_EQ(a.body.value("serverip", ""), "127.0.0.2");
    EXPECT_EQ(a.body.value("serverport", ""), "5070");
}

TEST(AccountServer, SendsVerificationCodesOnlyToNumbers) {
    AccountServer server;
    struct Case {
        const char* name;
        std::string number;
        int result;
    };
    // Only a number made entirely of digits is accepted. An empty number, a space, a sign or a
    // letter all get 104, and a number does not need to be registered.
    const std::vector<Case> cases{
        {"empty", "", 104},
        {"letters", "abc", 104},
        {"a space inside", "138 00000010", 104},
        {"a sign", "+8613800000010", 104},
        {"digits then a letter", "1380000001x", 104},
        {"an unregistered number", "13800000010", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer a = post(server, "/requestverify", requestVerifyBody(c.number));
        EXPECT_EQ(a.body.value("result", 0), c.result);
        // "validid" appears only in accepted replies.
        EXPECT_EQ(a.body.contains("validid"), c.result == 200);
    }
    // The server's log reaches us through a pipe, after the replies.
    const auto codesSent = [&] {
        int sent = 0;
        for (const auto& line : server.logLines()) sent += line.find("验证码 ") != std::string::npos;
        return sent;
    };
    // Waits for the first code, since the log can lag behind the replies. Expecting exactly one
    // afterwards shows that none of the five refused cases sent a code.
    EXPECT_TRUE(testsupport::waitUntil([&] { return codesSent() >= 1; }));
    EXPECT_EQ(codesSent(), 1);
}

// Clients keep connections open without a request: the app's HTTP client between requests, a client that connected
// and waits. None of them may hold up a login, also when there are more of them than the server has threads.
TEST(AccountServer, IdleConnectionsDoNotHoldUpALogin) {
    AccountServer server;
    // Twelve keep-alive clients plus twelve silent connections give 24 idle connections held open
    // during the login below.
    constexpr int kEach = 12;
    std::vector<std::unique_ptr<httplib::Client>> keptAlive;
    std::vector<std::unique_ptr<SilentConnection>> silent;
    for (int i = 0; i < kEach; ++i) {
        auto client = std::make_unique<httplib::Client>("127.0.0.1", server.port());
        client->set_keep_alive(true);
        // Each client makes one request before being kept, so its connection is open and idle
        // rather than never used.
        const auto res = client->Post("/requestverify", requestVerifyBody("13800000010"), "text/html");
        ASSERT_TRUE(res) << "request " << i;
        keptAlive.push_back(std::move(client));
        silent.push_back(std::make_unique<SilentConnection>(server.port()));
        ASSERT_TRUE(silent.back()->connected());
    }

    const auto started = std::chrono::steady_clock::now();
    // The 20-second read timeout lets a stall show up as elapsed time in the check below, instead
    // of as an empty reply.
    const Answer a = post(server, "/kdwlogin", loginBody(AccountServer::kDemoPassword, constant()), 20);
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(a.body.value("result", 0), 200);
    EXPECT_LT(waited, std::chrono::seconds(1))
        << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() << " ms";
}

namespace {

// The server's record of a user's call settings, read on its administration port.
nlohmann::json callSettings(const AccountServer& server, const std::string& number) {
    // Uses the administration port and the bearer token the server was started with.
    httplib::Client admin("127.0.0.1", server.adminPort());
    admin.set_bearer_token_auth(server.adminToken());
    auto res = admin.Get(("/user/" + number).c_str());
    if (!res) return {};
    // Returns the parsed body on status 200 and otherwise the status itself as a JSON number, so a
    // test can compare directly with 404. No reply at all gives null JSON.
    return res->status == 200 ? nlohmann::json::parse(res->body, nullptr, false) : nlohmann::json(res->status);
}

// Same signed login as loginBody, but for any number.
nlohmann::json login(const AccountServer& server, const std::string& number, const std::string& password) {
    return post(server, "/kdwlogin",
                signing::signedBody({"user", "pwd", "appver", "imsi", "ip", "token"},
                                    {number, password, "1.0.0", "D", "", constant()}))
        .body;
}

}  // namespace

TEST(AccountServer, CallTransferAndCallerNumberAreKeptPerUser) {
    AccountServer server({.extraArguments = {"--admin-listen", "0"}});
    const std::string demo = AccountServer::kDemoNumber;
    const auto session = login(server, demo, AccountServer::kDemoPassword);
    const std::string token = session.value("token", ""), enterprise = session.value("enterpriseid", "");
    // A freshly logged-in user starts with transfer off and no caller number. An unknown number
    // answers 404.
    EXPECT_EQ(callSettings(server, demo), (nlohmann::json{{"transfer", false}, {"ani", nullptr}}));
    EXPECT_EQ(callSettings(server, "19900000000"), 404);

    // The same four keys serve both getting and cancelling a transfer.
    const std::vector<std::string> transfer{"user", "account", "appver", "token"};
    auto a = post(server, "/kdwgettransfernum", signing::signedBody(transfer, {demo, enterprise, "1.0.0", token}));
    EXPECT_EQ(a.body.value("transfernum", ""), "02566880000");
    EXPECT_EQ(callSettings(server, demo)["transfer"], true);
    // These keys are capitalised as the server expects them. The caller number is set to the
    // user's own number.
    post(server, "/kdwsetani", signing::signedBody({"User", "appver", "ani", "token"}, {demo, "1.0.0", demo, token}));
    EXPECT_EQ(callSettings(server, demo), (nlohmann::json{{"transfer", true}, {"ani", demo}}));
    post(server, "/kdwcanceltransfer", signing::signedBody(transfer, {demo, enterprise, "1.0.0", token}));
    EXPECT_EQ(callSettings(server, demo)["transfer"], false);

    // The enterprise without a transfer code answers without a result, and the user's transfer stays off.
    const std::string newcomer = "13500000001";
    // The newcomer logs in with the demo password, and the test stops there if that fails.
    const auto other = login(server, newcomer, AccountServer::kDemoPassword);
    ASSERT_EQ(other.value("result", 0), 200) << other.dump();
    a = post(
        server, "/kdwgettransfernum",
        signing::signedBody(transfer, {newcomer, other.value("enterpriseid", ""), "1.0.0", other.value("token", "")}));
    EXPECT_TRUE(a.body.is_object() && !a.body.contains("result") && !a.body.contains("transfernum")) << a.body.dump();
    EXPECT_EQ(callSettings(server, newcomer)["transfer"], false);
}

TEST(AccountServer, ChangedPasswordsHoldSixToTwelveCharacters) {
    AccountServer server;
    const std::string demo = AccountServer::kDemoNumber;
    const std::string token = login(server, demo, AccountServer::kDemoPassword).value("token", "");
    // Posts a change for the demo user using the token from the first login. Returns the reply's
    // "result", or 0 if it is missing.
    const auto change = [&](const std::string& old, const std::string& fresh) {
        return post(server, "/kdwchangepwd",
                    signing::signedBody({"User", "Pwd", "newpwd", "token"}, {demo, old, fresh, token}))
            .body.value("result", 0);
    };
    const struct {
        const char* name;
        std::string old, fresh;
        int result;
    } cases[] = {
        {"one character", AccountServer::kDemoPassword, "1", password_rule::kPasswordRefused},
        {"five characters", AccountServer::kDemoPassword, "12345", password_rule::kPasswordRefused},
        {"thirteen characters", AccountServer::kDemoPassword, "1234567890123", password_rule::kPasswordRefused},
        {"empty", AccountServer::kDemoPassword, "", password_rule::kPasswordRefused},
        {"three emoji, six UTF-16 units", AccountServer::kDemoPassword, "😀😀😀", password_rule::kPasswordRefused},
        {"wrong old password", "wrong-one", "kelang456", password_rule::kOldPasswordWrong},
        {"twelve Chinese characters", AccountServer::kDemoPassword, "一二三四五六七八九十百千", 200},
        {"twelve emoji", "一二三四五六七八九十百千", "😀😀😀😀😀😀😀😀😀😀😀😀", 200},
        {"six with & and =", "😀😀😀😀😀😀😀😀😀😀😀😀", "a&b=c6", 200},
    };
    // Cases run in order, and each accepted case's new password becomes the next case's old one.
    // Refused cases leave the password unchanged. Three emoji (six UTF-16 units) are refused while
    // twelve emoji (48 UTF-8 bytes) are accepted, so the length is counted in code points.
    for (const auto& c : cases) EXPECT_EQ(change(c.old, c.fresh), c.result) << c.name;
    EXPECT_EQ(login(server, demo, "a&b=c6").value("result", 0), 200);
    // Once changed, the original password is refused with 101.
    EXPECT_EQ(login(server, demo, AccountServer::kDemoPassword).value("result", 0), 101);
}
