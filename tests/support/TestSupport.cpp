#include "support/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>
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
        if (timer.elapsed() > timeout.count()) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::sendPostedEvents();
    }
    return true;
}

void spin(std::chrono::milliseconds duration) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < duration.count()) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

void tapAt(QWidget* window, QPoint point) {
    QWidget* target = window->childAt(point);
    if (!target) target = window;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, point));
}

LogCapture::LogCapture() {
    platform::setLogSink([this](const std::string& line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    });
}

LogCapture::~LogCapture() {
    platform::setLogSink({});
}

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
