/*
 * A 2 ms precise timer keeps the longest gap between two of its ticks; restart() zeroes it and
 * restarts both timers.
 */
#include "support/MainThreadTurns.h"

#include <algorithm>

namespace testsupport {

MainThreadTurns::MainThreadTurns() {
    timer_.setInterval(2);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        // Nanoseconds become milliseconds: 3,500,000 ns gives 3.5.
        longestMs_ = std::max(longestMs_, sinceTurn_.nsecsElapsed() / 1e6);
        sinceTurn_.restart();
    });
    restart();
}

void MainThreadTurns::restart() {
    longestMs_ = 0;
    sinceTurn_.start();
    timer_.start();
}

}  // namespace testsupport
