#pragma once
// The longest the main thread goes without a turn of its event loop while the watch runs: a precise timer every
// 2 ms notes each gap between two of its ticks. For the tests and benchmarks that check a screen never freezes.

#include <QElapsedTimer>
#include <QTimer>

namespace testsupport {

class MainThreadTurns {
public:
    MainThreadTurns();
    // Starts afresh.
    void restart();
    void stop() { timer_.stop(); }
    // The longest gap so far, in milliseconds.
    double longestMs() const { return longestMs_; }

private:
    QTimer timer_;
    QElapsedTimer sinceTurn_;
    double longestMs_ = 0;
};

}  // namespace testsupport
