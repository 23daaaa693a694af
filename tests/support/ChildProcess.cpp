#include "support/ChildProcess.h"

#include <QProcess>
#include <QTcpServer>
#include <csignal>

#include <sys/prctl.h>

#include "support/TestSupport.h"

namespace testsupport {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments)
    : process_(std::make_unique<QProcess>()) {
    QStringList args;
    for (const auto& a : arguments) args << QString::fromStdString(a);
    process_->setProcessChannelMode(QProcess::MergedChannels);
    // A crashed or killed test program must not leave its helpers running.
    process_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process_->start(QString::fromStdString(program), args);
    process_->waitForStarted(5000);
}

ChildProcess::~ChildProcess() {
    stop();
}

bool ChildProcess::started() const {
    return process_->state() != QProcess::NotRunning;
}

void ChildProcess::drain() {
    partial_ += process_->readAll().toStdString();
    size_t nl;
    while ((nl = partial_.find('\n')) != std::string::npos) {
        lines_.push_back(partial_.substr(0, nl));
        partial_.erase(0, nl + 1);
    }
}

std::vector<std::string> ChildProcess::lines() {
    drain();
    return lines_;
}

bool ChildProcess::waitForLine(const std::string& text, std::chrono::milliseconds timeout) {
    return waitUntil(
        [&] {
            process_->waitForReadyRead(10);
            drain();
            for (const auto& l : lines_)
                if (l.find(text) != std::string::npos) return true;
            return false;
        },
        timeout);
}

void ChildProcess::write(const std::string& line) {
    process_->write((line + "\n").c_str());
    process_->waitForBytesWritten(1000);
}

void ChildProcess::stop() {
    if (!process_ || process_->state() == QProcess::NotRunning) return;
    process_->terminate();
    if (!process_->waitForFinished(3000)) {
        process_->kill();
        process_->waitForFinished(2000);
    }
}

int freePort(const char* alsoFree) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        const quint16 port = server.serverPort();
        if (!alsoFree) return port;
        QTcpServer other;
        if (other.listen(QHostAddress(QString(alsoFree)), port)) return port;
    }
    return 0;
}

}  // namespace testsupport
