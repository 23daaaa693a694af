#pragma once
// Helpers shared by the tests: a fresh app home per test program, waiting on conditions, captured log lines.

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <QPoint>

class QWidget;

namespace testsupport {

// The temporary folder that KELANG_HOME points at for this test program.
std::filesystem::path home();

// Runs the event loop until `condition` holds or `timeout` passes; returns whether it held.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(5));
// Runs the event loop for `duration`.
void spin(std::chrono::milliseconds duration);

// A tap at `point` of `window` as a finger would make it: delivered to the widget lying there, passing to its
// parents when it does not take it. Tests with widgets only (Taps.cpp).
void tapAt(QWidget* window, QPoint point);

// Collects the diagnostic lines written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::vector<std::string> lines() const;
    bool contains(const std::string& text) const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace testsupport
