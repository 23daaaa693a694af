#pragma once
// A loopback TCP port that listens and never accepts: connections complete in the kernel and are never answered.
// Once closed, the same port refuses connections.

#include <string>

namespace testsupport {

class LoopbackListener {
public:
    LoopbackListener();
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT" followed by `path`.
    std::string url(const std::string& path = {}) const;
    void close();

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace testsupport
