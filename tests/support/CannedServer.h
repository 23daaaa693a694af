#pragma once
// A stand-in account server inside the test program: it answers each path with the reply the test gives it and
// keeps the bodies it received, so a test can drive every reply (also broken ones) and check what was sent.

#include <functional>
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
    CannedServer();
    ~CannedServer();

    // The base URL ("http://127.0.0.1:PORT") to set as the account server.
    std::string url() const;
    void reply(const std::string& path, std::string body);
    // Received bodies of a path, oldest first.
    std::vector<std::string> bodies(const std::string& path);

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::map<std::string, std::string> replies_;
    std::map<std::string, std::vector<std::string>> bodies_;
};

}  // namespace testsupport
