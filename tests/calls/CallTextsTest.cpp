/*
 * Pins the text helpers behind the call screens with table-driven cases. The talk timer is mm:ss,
 * and its minutes widen past two digits. The recording duration keeps minutes and seconds and
 * drops whole hours. A call state is read from text like an integer, with leading spaces skipped,
 * trailing junk ignored and overflow clamped to INT_MAX. Local time is formatted in the TZ zone.
 */
#include "calls/callscreens/CallTexts.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>

TEST(CallTexts, TalkTimerShowsMinutesAndSecondsWithMinutesWideningPast99) {
    const struct {
        int seconds;
        const char* text;
    } cases[] = {{1, "00:01"},   {7, "00:07"},    {59, "00:59"},   {60, "01:00"},
                 {754, "12:34"}, {5999, "99:59"}, {6000, "100:00"}};
    for (const auto& c : cases) EXPECT_EQ(calls::talkTimeText(c.seconds), c.text) << c.seconds << " s";
}

TEST(CallTexts, RecordingDurationDropsWholeHoursAndDays) {
    const struct {
        long long seconds;
        const char* text;
    } cases[] = {{0, "0分0秒"},    {59, "0分59秒"},  {125, "2分5秒"},       {3599, "59分59秒"},
                 {3600, "0分0秒"}, {3903, "5分3秒"}, {86400 + 61, "1分1秒"}};
    for (const auto& c : cases) EXPECT_EQ(calls::recordingDurationText(c.seconds), c.text) << c.seconds << " s";
}

TEST(CallTexts, StateTextIsReadLikeAnIntegerValue) {
    const struct {
        const char* text;
        int state;
    } cases[] = {{"5", 5}, {"6", 6}, {" 3", 3}, {"4abc", 4}, {"abc", 0}, {"", 0}, {"-1", -1}, {"99999999999", INT_MAX}};
    for (const auto& c : cases) EXPECT_EQ(calls::callStateFromText(c.text), c.state) << '"' << c.text << '"';
}

TEST(CallTexts, LocalTimeUsesTheHandsetsTimeZone) {
    const char* old = std::getenv("TZ");
    // TZ is copied by value because the string getenv returns may be overwritten by setenv; it is
    // restored, or unset, at the end so later tests keep their zone.
    const std::string saved = old ? old : "";
    ::setenv("TZ", "Asia/Shanghai", 1);
    ::tzset();
    // 2026-05-12 02:30:00 UTC is 10:30 in Beijing.
    const auto when = std::chrono::system_clock::from_time_t(1778553000);
    EXPECT_EQ(calls::localTimeText(when, "%m-%d %H:%M"), "05-12 10:30");
    EXPECT_EQ(calls::localTimeText(when, "%H:%M"), "10:30");
    if (old)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}
