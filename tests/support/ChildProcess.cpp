/*
 * Starts a helper program with its standard output and error merged, gathers that output into
 * whole lines on demand, and stops the program together with every process it started. collect()
 * is the only place bytes leave the QProcess. lines(), count() and stop() call it, so waitFor(),
 * which polls count() through waitUntil(), sees lines as they arrive. freePort() lets the system
 * pick a loopback port and, when a second address is given, keeps it only if the same number also
 * binds there.
 */
#include "support/ChildProcess.h"

#include <QTcpServer>

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

#include "support/TestSupport.h"

namespace testsupport {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments) {
    QStringList args;
    for (const auto& a : arguments) args << QString::fromStdString(a);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // Ends with us, whatever way we end; in a process group of its own, so that stopping it reaches what it started.
    process_.setChildProcessModifier([] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::setpgid(0, 0);
    });
    process_.start(QString::fromStdString(program), args);
    // A program that could not start is left NotRunning, so running() is false and stop() does
    // nothing.
    process_.waitForStarted(5000);
}

ChildProcess::~ChildProcess() {
    stop();
}

bool ChildProcess::running() const {
    return process_.state() != QProcess::NotRunning;
}

void ChildProcess::collect() {
    partial_ += process_.readAll().toStdString();
    // A text without a newline waits in partial_ for the rest: "a\nb" yields the line "a" and
    // keeps "b" until its newline comes.
    for (size_t end; (end = partial_.find('\n')) != std::string::npos;) {
        lines_.push_back(partial_.substr(0, end));
        partial_.erase(0, end + 1);
    }
}

long ChildProcess::pid() const {
    return static_cast<long>(process_.processId());
}

std::vector<std::string> ChildProcess::lines() {
    collect();
    return lines_;
}

int ChildProcess::count(const std::string& text) {
    collect();
    int n = 0;
    for (const auto& line : lines_)
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

bool ChildProcess::waitFor(const std::string& text, int times, std::chrono::milliseconds timeout) {
    return waitUntil([&] { return count(text) >= times; }, timeout);
}

void ChildProcess::writeLine(const std::string& line) {
    process_.write((line + "\n").c_str());
    process_.waitForBytesWritten(1000);
}

void ChildProcess::stop() {
    if (!running()) return;
    // The whole group: a server stopped while it still starts its workers (kamailio) would leave them running.
    const pid_t group = static_cast<pid_t>(process_.processId());
    ::kill(-group, SIGTERM);
    if (!process_.waitForFinished(4000)) {
        ::kill(-group, SIGKILL);
        process_.waitForFinished(2000);
    }
    ::kill(-group, SIGKILL);  // what outlived the process itself
    // Reads what the program wrote before it ended, so lines() still shows its last output after
    // stop().
    collect();
}

int freePort(const char* alsoFree) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        QTcpServer server;
        // Port 0 lets the system choose; server holds the port while the second address is tried.
        server.listen(QHostAddress::LocalHost, 0);
        const quint16 port = server.serverPort();
        if (!alsoFree) return port;
        QTcpServer other;
        // Both listeners are held at once; when the second bind fails, a new port is drawn, up to
        // 50 times, and 0 means none fitted.
        if (other.listen(QHostAddress(QString(alsoFree)), port)) return port;
    }
    return 0;
}

}  // namespace testsupport
