#pragma once
// A reference account server for one test: started on a free loopback port with the demo seed (or another), stopped
// in the destructor, also when the test fails. Its log (verification codes among it) is collected.

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class AccountServer {
public:
    struct Options {
        std::filesystem::path seed = std::filesystem::path(KELANG_SOURCE_DIR) / "dev/seed.json";
        std::vector<std::string> extraArguments;  // e.g. {"--session-lifetime", "1"}
    };

    AccountServer();
    explicit AccountServer(Options options);
    ~AccountServer();
    AccountServer(const AccountServer&) = delete;
    AccountServer& operator=(const AccountServer&) = delete;

    // "http://127.0.0.1:PORT".
    std::string url() const { return url_; }
    int port() const { return port_; }
    // Points the app's account-server setting at this server (until the next Settings::reload()).
    void useForApp() const;

    std::vector<std::string> logLines() const;
    // The administration port of a server started with {"--admin-listen", "0"}; waits a little for its line (0: none).
    int adminPort() const;
    // The web site's port of a server started with {"--web-root", DIR, "--web-listen", "127.0.0.1:0"} (0: none).
    int webPort() const;
    // The token its requests carry ("Authorization: Bearer TOKEN"), made for a server started with an administration
    // port and without a token file of the test's own.
    std::string adminToken() const { return adminToken_; }
    // The last verification code the server sent to `number`; waits a little for the line to arrive.
    std::string verificationCode(const std::string& number) const;

    // The demo enterprise's login that the seed provides.
    static constexpr const char* kDemoNumber = "13800000000";
    static constexpr const char* kDemoPassword = "kelang123";

private:
    void readOutput();
    // The port of the line "LISTENER 127.0.0.1:PORT" in the output; waits a little for it (0: none).
    int announcedPort(const std::string& listener) const;
    void stop();

    pid_t pid_ = -1;
    int out_ = -1;
    int port_ = 0;
    std::string url_;
    std::string adminToken_, tokenFile_;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::string partial_;
};

}  // namespace testsupport
