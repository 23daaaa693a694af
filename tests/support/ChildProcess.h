#pragma once
// A helper program a test starts (broker, switch, account server, SIP peer): its output is kept line by line, and it
// is stopped when the object goes, when the test fails, and even when the test program dies (the kernel signals it).

#include <QProcess>
#include <chrono>
#include <string>
#include <vector>

namespace testsupport {

class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool running() const;
    // The process id (0 when it is not running).
    long pid() const;
    // Standard output and error, one entry per line, so far.
    std::vector<std::string> lines();
    // How many lines so far contain `text`.
    int count(const std::string& text);
    // Waits (running the event loop) until `count(text)` reaches `times`.
    bool waitFor(const std::string& text, int times = 1, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    void writeLine(const std::string& line);
    // SIGTERM, then SIGKILL when it does not end within a few seconds.
    void stop();

private:
    void collect();

    QProcess process_;
    std::string partial_;
    std::vector<std::string> lines_;
};

// A TCP port that nothing holds right now on 127.0.0.1 (and on `alsoFree`, when given).
int freePort(const char* alsoFree = nullptr);

}  // namespace testsupport
