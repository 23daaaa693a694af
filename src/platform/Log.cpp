/*
 * Writes stamped log lines to the installed sink, or to stdout when none is set, one line at a
 * time under a shared lock.
 */
#include "platform/Log.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace platform {
namespace {

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

LogSink& sink() {
    static LogSink s;
    return s;
}

}  // namespace

void log(std::string_view text) {
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    char stamp[64];
    // Seconds since the epoch with six decimals, then a space, come before the text.
    std::snprintf(stamp, sizeof stamp, "%f ", now);
    std::string line = stamp;
    line.append(text);
    line.push_back('\n');

    // The sink runs under the lock, so it must not log: that would lock the same mutex again.
    std::lock_guard lock(sinkMutex());
    if (sink()) {
        sink()(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

void logf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures, on a copy, because a va_list is used up once it is read. A
    // result of zero or less logs only the stamp.
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (needed > 0) {
        std::vector<char> buffer(static_cast<size_t>(needed) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<size_t>(needed));
    }
    va_end(args);
    log(text);
}

void setLogSink(LogSink s) {
    std::lock_guard lock(sinkMutex());
    sink() = std::move(s);
}

}  // namespace platform
