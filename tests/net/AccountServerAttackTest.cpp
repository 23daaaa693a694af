// The reference account server's listeners under hostile clients on loopback: slow and crowding connections, heads
// too large, byte ranges without end, paths out of the web root, the administration port without its token.
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/Settings.h"
#include "protocol/Signing.h"
#include "support/AccountServer.h"
#include "support/TestSupport.h"

using testsupport::AccountServer;
namespace fs = std::filesystem;

namespace {

// A TCP connection from `from` (a loopback address) to 127.0.0.1:port.
class Connection {
public:
    // The local address is bound with port 0, so the system chooses the port while the server sees
    // `from` as the source. This lets tests put many connections on one loopback address, such as
    // 127.0.0.9. `connected_` is true only when both bind and connect succeed.
    Connection(int port, const char* from = "127.0.0.1") : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        connected_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                     ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    // Copying is deleted so each descriptor is closed by exactly one destructor.
    ~Connection() { ::close(fd_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    bool connected() const { return connected_; }

    // Loops over partial sends. MSG_NOSIGNAL makes a closed peer return an error instead of
    // raising SIGPIPE, which would end the test process.
    void send(const std::string& bytes) {
        for (size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;  // the server may refuse before it has read everything
            sent += static_cast<size_t>(n);
        }
    }

    // What the server answers, up to `limit` bytes or until it closes or is silent for 5 s.
    std::string receive(size_t limit) {
        std::string out;
        char buffer[65536];
        // The size check comes before each read, so the result can exceed `limit` by up to one
        // 65536-byte read. For example, a limit of 4096 can return 60 KB.
        while (out.size() < limit) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0) break;
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            out.append(buffer, static_cast<size_t>(n));
        }
        return out;
    }

private:
    int fd_;
    bool connected_ = false;
};

// Reads the number after the 9-character "HTTP/1.1 " prefix. It gives 0 when the answer is empty
// or does not start with that line, for example when the server closed without answering.
int statusOf(const std::string& answer) {
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : 0;
}

std::string constant() {
    return platform::Settings::value(platform::Setting::SigningConstant);
}

std::string loginBody() {
    return signing::signedBody(
        {"user", "pwd", "appver", "imsi", "ip", "token"},
        {AccountServer::kDemoNumber, AccountServer::kDemoPassword, "1.0.0", "D", "", constant()});
}

// A web listener on port 0 lets the system choose a free port, which the fixture then exposes as
// `webPort()`.
AccountServer::Options withWebRoot(const fs::path& root) {
    return {.extraArguments = {"--web-root", root.string(), "--web-listen", "127.0.0.1:0"}};
}

const fs::path kWeb = fs::path(KELANG_SOURCE_DIR) / "dev/web";

}  // namespace

// 520 connections that send their head a line at a time, from one address: a login from another is still answered
// at once.
TEST(AccountServerAttack, SlowConnectionsLeaveALoginAnsweredWithinASecond) {
    AccountServer server;
    std::vector<std::unique_ptr<Connection>> slow;
    // Each slow connection sends a request line and a Host header but no blank line, so its head
    // stays unfinished. A further header line after 200 ms keeps all 520 heads open while the
    // login is timed.
    for (int i = 0; i < 520; ++i) {
        slow.push_back(std::make_unique<Connection>(server.port(), "127.0.0.9"));
        ASSERT_TRUE(slow.back()->connected()) << i;
        slow.back()->send("POST /kdwlogin HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    }
    testsupport::spin(std::chrono::milliseconds(200));
    for (auto& c : slow) c->send("X-Slow: 1\r\n");

    httplib::Client client("127.0.0.1", server.port());
    // The 20 s read timeout lets a starved listener show up as a long wait measured against
    // `bound`, rather than as a missing reply.
    client.set_read_timeout(20);
    const auto started = std::chrono::steady_clock::now();
    const auto res = client.Post("/kdwlogin", loginBody(), "text/html");
    const auto waited = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(res);
    EXPECT_EQ(nlohmann::json::parse(res->body, nullptr, false).value("result", 0), 200);
    // Sanitizer builds run several times slower; a starved listener still takes far longer than this.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const auto bound = std::chrono::seconds(4);
#else
    const auto bound = std::chrono::seconds(1);
#endif
    EXPECT_LT(waited, bound) << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() << " ms";
}

// A head that never ends is cut off after the head's time, a crowd of connections from one address after a few.
TEST(AccountServerAttack, HeadsHaveATimeAndAddressesAShare) {
    AccountServer server({.extraArguments = {"--head-time", "1", "--connections-per-address", "4"}});
    std::vector<std::unique_ptr<Connection>> crowd;
    for (int i = 0; i < 5; ++i) {
        crowd.push_back(std::make_unique<Connection>(server.port(), "127.0.0.9"));
        crowd.back()->send("GET / HTTP/1.1\r\n");
        testsupport::spin(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(statusOf(crowd.back()->receive(4096)), 503);
    EXPECT_EQ(statusOf(crowd.front()->receive(4096)), 408);
}

TEST(AccountServerAttack, HeadsAndRangesAreBounded) {
    AccountServer server(withWebRoot(kWeb));
    const auto page = fs::file_size(kWeb / "iOS.html");
    std::string ranges = "bytes=0-";
    // "0-" repeated 2500 times would ask for the whole page 2500 times over, so the answer must be
    // 416 with a body no larger than one page.
    for (int i = 1; i < 2500; ++i) ranges += ",0-";
    std::string manyHeaders;
    for (int i = 0; i < 10000; ++i) manyHeaders += "X-Filler-" + std::to_string(i) + ": a\r\n";
    const struct {
        const char* name;
        std::string extraHeaders;
        std::vector<int> statuses;
        size_t largestBody;
    } cases[] = {
        {"2,500 ranges", "Range: " + ranges + "\r\n", {416}, page},
        {"one range", "Range: bytes=0-9\r\n", {206}, 10},
        {"no range", "", {200}, page},
        {"10,000 header lines", manyHeaders, {431}, page},
        {"one header line of 64 KB", "X-Big: " + std::string(65536, 'a') + "\r\n", {431}, page},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Connection connection(server.webPort());
        connection.send("GET /iOS.html HTTP/1.1\r\nHost: 127.0.0.1\r\n" + c.extraHeaders + "\r\n");
        // The limit of four pages plus 64 KB lets an answer that is too large be read far enough
        // to fail the body check. The body is counted from the first blank line, and as 0 when
        // there is none.
        const std::string answer = connection.receive(4 * page + 65536);
        EXPECT_NE(std::find(c.statuses.begin(), c.statuses.end(), statusOf(answer)), c.statuses.end())
            << answer.substr(0, 200);
        const size_t bodyAt = answer.find("\r\n\r\n");
        EXPECT_LE(bodyAt == std::string::npos ? 0 : answer.size() - bodyAt - 4, c.largestBody);
    }
}

TEST(AccountServerAttack, TheWebRootServesItsOwnRegularFilesOnly) {
    // The process id in the name keeps concurrent runs from sharing a root. The links are `out` to
    // /etc/passwd, `outside` to /etc, and `alias.html` to a file inside the root.
    const fs::path root = fs::temp_directory_path() / ("web-root-" + std::to_string(::getpid()));
    fs::create_directories(root / "folder");
    std::ofstream(root / "page.html") << "<p>page</p>";
    std::ofstream(root / "folder" / "index.html") << "<p>index</p>";
    fs::create_symlink("/etc/passwd", root / "out");
    fs::create_symlink("/etc", root / "outside");
    fs::create_symlink("page.html", root / "alias.html");
    AccountServer server(withWebRoot(root));
    const struct {
        const char* path;
        int status;
    } cases[] = {
        {"/page.html", 200},        {"/folder/", 200},
        {"/alias.html", 200},       {"/out", 404},
        {"/outside/passwd", 404},   {"/page.html%00.txt", 404},
        {"/page.html%00", 404},     {"/folder", 404},
        {"/../../etc/passwd", 404}, {"/%2e%2e/%2e%2e/etc/passwd", 404},
        {"/missing.html", 404},
    };
    // A link inside the root is served, while links leading out of it, encoded NULs, raw and
    // percent-encoded "..", and a folder without its trailing slash all give 404. No answer may
    // contain text from /etc/passwd.
    for (const auto& c : cases) {
        Connection connection(server.webPort());
        connection.send(std::string("GET ") + c.path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        const std::string answer = connection.receive(65536);
        EXPECT_EQ(statusOf(answer), c.status) << c.path;
        EXPECT_EQ(answer.find("root:"), std::string::npos) << c.path;
    }
    fs::remove_all(root);
}

TEST(AccountServerAttack, TheAdministrationPortWantsItsToken) {
    // The administration port is chosen by the system; the fixture exposes it as `adminPort()` and
    // the generated token as `adminToken()`.
    AccountServer server({.extraArguments = {"--admin-listen", "0"}});
    httplib::Client admin("127.0.0.1", server.adminPort());
    const struct {
        const char* name;
        std::string token;
        int status;
    } cases[] = {
        {"no token", "", 401},
        {"a wrong token", "0123456789abcdef0123456789abcdef", 401},
        {"the token", server.adminToken(), 200},
    };
    for (const auto& c : cases) {
        httplib::Headers headers;
        // The Authorization header is sent only for a non-empty token, so "no token" sends no
        // header at all.
        if (!c.token.empty()) headers.emplace("Authorization", "Bearer " + c.token);
        const auto read = admin.Get("/user/13800000000", headers);
        ASSERT_TRUE(read) << c.name;
        EXPECT_EQ(read->status, c.status) << c.name;
        // Without a broker a push is refused with 503 after the token's check.
        const auto push = admin.Post("/push/13800000000", headers, R"({"event":"offline","imsi":"x"})", "text/plain");
        ASSERT_TRUE(push) << c.name;
        EXPECT_EQ(push->status, c.status == 200 ? 503 : 401) << c.name;
    }
}

TEST(AccountServerAttack, AnAdministrationPortWithoutATokenFileDoesNotStart) {
    // With the token file missing, the fixture's constructor throws std::runtime_error instead of
    // returning a running server.
    EXPECT_THROW(AccountServer({.extraArguments = {"--admin-listen", "0", "--admin-token-file", "/nonexistent"}}),
                 std::runtime_error);
}
