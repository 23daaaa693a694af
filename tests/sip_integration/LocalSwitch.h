#pragma once
// kamailio on a free port of 127.0.0.2, started with dev/start-kamailio and the given users; the app's engine binds
// 127.0.0.1 on the same port number.

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/ChildProcess.h"

namespace testsupport {

class LocalSwitch {
public:
    static constexpr const char* kAddress = "127.0.0.2";

    // `port` 0: a port that is free on both 127.0.0.1 and 127.0.0.2.
    explicit LocalSwitch(const std::vector<std::pair<std::string, std::string>>& users, int port = 0);
    ~LocalSwitch();

    bool ready() const { return ready_; }
    int port() const { return port_; }
    ChildProcess& process() { return *process_; }
    void stop() { process_->stop(); }

    static int freePort();

private:
    int port_;
    bool ready_ = false;
    std::filesystem::path rundir_;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace testsupport
