#pragma once
// The texts the call screens show and store, computed without the screen so they can be checked alone.

#include <chrono>
#include <string>
#include <string_view>

namespace calls {

// The talk timer's text after `seconds`: "00:07" up to 59 s, then minutes and seconds ("12:34"); minutes beyond
// 99 widen the first number ("100:00").
std::string talkTimeText(int seconds);

// A recording's length as "%i分%i秒": whole days and hours are dropped (1 h 5 min 3 s reads 5分3秒).
std::string recordingDurationText(long long seconds);

// A moment in the handset's time zone, formatted with strftime conversions ("%H:%M", "%m-%d %H:%M").
std::string localTimeText(std::chrono::system_clock::time_point when, const char* format);

// The call state carried by sip::kCallStateChange, read the way the screens read it: leading blanks skipped, an
// optional sign, then the leading digits; a text without them reads as 0.
int callStateFromText(std::string_view text);

}  // namespace calls
