#include "calls/callscreens/CallTexts.h"

#include "common/IntegerText.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <ctime>

namespace calls {

std::string talkTimeText(int seconds) {
    char text[32];
    if (seconds <= 59) {
        std::snprintf(text, sizeof text, "00:%d%d", seconds / 10, seconds % 10);
    } else {
        std::snprintf(text, sizeof text, "%d%d:%d%d", seconds / 600, (seconds / 60) % 10, (seconds % 60) / 10,
                      seconds % 10);
    }
    return text;
}

std::string recordingDurationText(long long seconds) {
    const long long rest = seconds % 86400 % 3600;
    char text[64];
    std::snprintf(text, sizeof text, "%i分%i秒", static_cast<int>(rest / 60), static_cast<int>(rest % 60));
    return text;
}

std::string localTimeText(std::chrono::system_clock::time_point when, const char* format) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    char text[64];
    const size_t n = std::strftime(text, sizeof text, format, &local);
    return std::string(text, n);
}

int callStateFromText(std::string_view text) {
    return text::leadingInt(text);
}

}  // namespace calls
