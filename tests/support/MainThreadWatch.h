#pragma once
// What the main thread and the process went through while a watch lives: the longest stretch the main thread went
// without turning its event loop (a precise timer every 2 ms notes each gap between two of its turns, so a turn
// that does too much shows), and the peak of the process's resident memory above where it stood at the start.

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <string>

namespace testsupport {

// Sanitizer builds run several times slower than the program users run: bounds on the main thread's turns are
// multiplied by this, so that they still catch a freeze there without failing on the checker's own cost.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr double kTurnSlowdown = 4;
#else
inline constexpr double kTurnSlowdown = 1;
#endif

class MainThreadWatch {
public:
    MainThreadWatch() {
        // Clearing the soft-dirty bits also sets the peak back to what the process holds now.
        std::ofstream("/proc/self/clear_refs") << "5";
        startKb_ = statusKb("VmRSS:");
        since_.start();
        probe_.setInterval(2);
        probe_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&probe_, &QTimer::timeout, [this] {
            longestMs_ = std::max(longestMs_, static_cast<double>(since_.nsecsElapsed()) / 1e6);
            since_.restart();
        });
        probe_.start();
    }

    // Milliseconds; the timer's own interval is part of every gap.
    double longestTurnMs() const { return longestMs_; }
    // Starts the longest turn afresh (and the watch again, if stopped).
    void restart() {
        longestMs_ = 0;
        since_.restart();
        probe_.start();
    }
    // Stops watching the turns, for stretches that must not count (or pay for the probe).
    void stop() { probe_.stop(); }
    // Megabytes the resident memory rose above the start at most.
    double peakGrowthMb() const { return static_cast<double>(statusKb("VmHWM:") - startKb_) / 1024; }
    double residentGrowthMb() const { return static_cast<double>(statusKb("VmRSS:") - startKb_) / 1024; }

private:
    static long long statusKb(const std::string& field) {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind(field, 0) == 0) return std::stoll(line.substr(field.size()));
        return 0;
    }

    QTimer probe_;
    QElapsedTimer since_;
    double longestMs_ = 0;
    long long startKb_ = 0;
};

}  // namespace testsupport
