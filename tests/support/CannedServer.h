#pragma once
// A stand-in HTTP server inside the test program (the account server, or any peer of the app's HTTP client): it
// answers each POST with the reply the test gives for its path (or the reply for every other path) and keeps what it
// received, so a test can drive every reply, also broken ones, and check what was sent.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace testsupport {

class CannedServer {
public:
    struct Reply {
        int status = 200;
        std::string body = "{}";
        std::string contentType = "text/html";
    };
    struct Received {
        std::string path, body;
        std::map<std::string, std::string> headers;  // names in lower case
        std::string header(const std::string& name) const;
    };

    CannedServer();
    ~CannedServer();
    CannedServer(const CannedServer&) = delete;
    CannedServer& operator=(const CannedServer&) = delete;

    // "http://127.0.0.1:PORT" followed by `path`; without a path, the base URL to set as the account server.
    std::string url(const std::string& path = {}) const;
    // The reply to POSTs to `path`.
    void reply(const std::string& path, std::string body);
    // The reply to POSTs to every path without a reply of its own.
    void replyToOtherPaths(Reply reply);

    // What was received, oldest first: every request, or the bodies sent to one path.
    std::vector<Received> received() const;
    std::vector<std::string> bodies(const std::string& path) const;

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    Reply otherPaths_;
    std::map<std::string, std::string> replies_;
    std::vector<Received> received_;
};

}  // namespace testsupport
