#pragma once
// An HTTP peer for the client's tests: it answers every POST with the reply it is given and keeps what it received.

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

class ScriptedPeer {
public:
    struct Reply {
        int status = 200;
        std::string body = R"({"result":200})";
        std::string contentType = "application/json";
    };
    struct Received {
        std::string path, body;
        httplib::Headers headers;
        std::string header(const std::string& name) const;
    };

    ScriptedPeer();
    ~ScriptedPeer();

    void setReply(Reply reply);
    std::string url(const std::string& path) const;
    std::vector<Received> received() const;

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    Reply reply_;
    std::vector<Received> received_;
};
