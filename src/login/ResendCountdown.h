#pragma once
// The verification screen's resend countdown without any timer: 60 ticks a second apart show "60 s" ... "1 s",
// the next one "重新获取" and ends it (the texts for 0 and below never show). Covering the screen pauses it; the
// screen's timer drives it.

#include <string>

namespace account {

class ResendCountdown {
public:
    static constexpr int kSeconds = 60;
    static constexpr const char* kResendTitle = "重新获取";

    // One tick: the title the button shows now. After the tick that returns "重新获取", ended() holds and every
    // further tick returns "重新获取" until restart().
    std::string tick();
    // Back to 60 (the next tick shows "60 s").
    void restart() { count_ = kSeconds; }
    bool ended() const { return count_ < 0; }
    int count() const { return count_; }

private:
    int count_ = kSeconds;
};

}  // namespace account
