// The reference account server on its own: malformed requests, stored passwords, the SIP users it hands out.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "protocol/Signing.h"
#include "platform/Settings.h"
#include "support/AccountServer.h"
#include "support/TestSupport.h"

using testsupport::AccountServer;

namespace {

std::string constant() {
    return platform::Settings::value(platform::Setting::SigningConstant);
}

struct Answer {
    int status = 0;
    nlohmann::json body;
};

Answer post(const AccountServer& server, const std::string& path, const std::string& body) {
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(5);
    auto res = client.Post(path.c_str(), body, "text/html");
    if (!res) return {};
    return {res->status, nlohmann::json::parse(res->body, nullptr, false)};
}

std::string loginBody(const std::string& password, const std::string& secret) {
    return signing::signedBody({"user", "pwd", "appver", "imsi", "ip", "token"},
                               {AccountServer::kDemoNumber, password, "1.0.0", "D", "", secret});
}

}  // namespace

TEST(AccountServer, RefusesMalformedRequestsAndKeepsServing) {
    AccountServer server;
    struct Case {
        const char* name;
        std::string path, body;
        int status, result;
    };
    std::string badDigest = loginBody(AccountServer::kDemoPassword, constant());
    badDigest.back() = badDigest.back() == '0' ? '1' : '0';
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
        ASSERT_TRUE(a.body.is_object()) << a.body.dump();
        EXPECT_EQ(a.body.value("result", 0), c.result);
    }
    EXPECT_EQ(post(server, "/kdwlogin", loginBody(AccountServer::kDemoPassword, constant())).body.value("result", 0),
              200)
        << "still serving";
}

TEST(AccountServer, StoresOnlySaltedPasswordHashes) {
    const auto db = testsupport::home() / "accounts.sqlite";
    {
        AccountServer server({.extraArguments = {"--db", db.string()}});
        EXPECT_EQ(
            post(server, "/kdwlogin", loginBody(AccountServer::kDemoPassword, constant())).body.value("result", 0),
            200);
    }
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(handle, "select password_hash from user where password_hash is not null", -1, &stmt,
                                 nullptr),
              SQLITE_OK);
    std::set<std::string> hashes;
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const std::string hash = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        EXPECT_EQ(hash.find(AccountServer::kDemoPassword), std::string::npos);
        EXPECT_EQ(hash.rfind("pbkdf2-sha256$", 0), 0u);
        hashes.insert(hash);
        ++rows;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(handle);
    EXPECT_GT(rows, 10);
    EXPECT_EQ(hashes.size(), static_cast<size_t>(rows)) << "the same password hashes differently for every user";

    // The data outlives the process: a second start on the same file does not seed again.
    AccountServer again({.extraArguments = {"--db", db.string()}});
    EXPECT_EQ(post(again, "/kdwlogin", loginBody(AccountServer::kDemoPassword, constant())).body.value("result", 0),
              200);
}

TEST(AccountServer, PrintsTheSipUsersOfItsSeed) {
    const std::string command =
        std::string(KELANG_ACCOUNT_SERVER_BIN) + " --print-sip-users --seed " + KELANG_SOURCE_DIR + "/dev/seed.json";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> lines;
    char line[256];
    while (std::fgets(line, sizeof line, pipe)) lines.emplace_back(line);
    EXPECT_EQ(::pclose(pipe), 0);
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines.front(), "1000 sip-1000-0000\n");
}

TEST(AccountServer, LoginHandsOutTheSipSwitchOfTheCommandLine) {
    AccountServer server({.extraArguments = {"--sip-switch", "127.0.0.2:5070"}});
    const Answer a = post(server, "/kdwlogin", loginBody(AccountServer::kDemoPassword, constant()));
    EXPECT_EQ(a.body.value("serverip", ""), "127.0.0.2");
    EXPECT_EQ(a.body.value("serverport", ""), "5070");
}
