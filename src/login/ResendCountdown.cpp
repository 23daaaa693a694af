#include "login/ResendCountdown.h"

namespace account {

std::string ResendCountdown::tick() {
    if (ended()) return kResendTitle;  // a late tick after the end changes nothing
    const std::string text = std::to_string(count_) + " s";
    --count_;
    return count_ == -1 ? kResendTitle : text;
}

}  // namespace account
