#pragma once
// A helper program a test starts (broker, switch, account server, SIP peer): its output lines are collected, and
// it is stopped (SIGTERM, then SIGKILL) when the object goes, or when the test program dies.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class QProcess;

namespace testsupport {

class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const;
    // Waits (running the event loop) for an output line (standard output or error) holding `text`.
    bool waitForLine(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Every line so far, both streams.
    std::vector<std::string> lines();
    void write(const std::string& line);
    void stop();

private:
    void drain();
    std::unique_ptr<QProcess> process_;
    std::string partial_;
    std::vector<std::string> lines_;
};

// A TCP port that nothing holds right now on 127.0.0.1 (and on `alsoFree`, when given).
int freePort(const char* alsoFree = nullptr);

}  // namespace testsupport
