/*
 * Implements the shared helpers. home reads the KELANG_HOME variable that the test main sets.
 * waitUntil and spin pump the Qt event loop in slices of at most 5 ms. LogCapture installs a log
 * sink that appends lines under its mutex and removes the sink when it is destroyed.
 */
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdlib>

#include "platform/Log.h"

namespace testsupport {

std::filesystem::path home() {
    return std::getenv("KELANG_HOME");
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        // The condition is tried before the time is checked, so it is always evaluated at least
        // once, even with a zero timeout.
        if (timer.elapsed() > timeout.count()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Delivers events posted during the pump before the condition is tried again.
        QCoreApplication::sendPostedEvents();
    }
    return true;
}

void spin(std::chrono::milliseconds duration) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < duration.count()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

LogCapture::LogCapture() {
    // The sink may be called from any thread, hence the lock; it captures this, so the destructor
    // must clear it before the members go.
    platform::setLogSink([this](const std::string& line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    });
}

LogCapture::~LogCapture() {
    platform::setLogSink({});
}

// Returns a copy made under the lock, so contains can scan it without holding the mutex.
std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::contains(const std::string& text) const {
    for (const auto& line : lines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace testsupport
