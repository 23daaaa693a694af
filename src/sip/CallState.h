#pragma once
// The states of a call as the engine reports them to the call screens, and the notification that carries them:
// kCallStateChange, posted on the engine thread with the state's number as decimal text for its object ("5").
// The numbers are the SIP invite states' numbers, which the screens read from that text.

#include <string>

namespace sip {

enum class CallState : int {
    Null = 0,  // before the call's first state; never posted
    Calling = 1,
    Incoming = 2,
    Early = 3,
    Connecting = 4,
    Confirmed = 5,
    Disconnected = 6,
};

inline constexpr const char* kCallStateChange = "callStateChange";

// The notification's object for `state`.
inline std::string callStateText(CallState state) {
    return std::to_string(static_cast<int>(state));
}

// The state numbered `number`; Null for a number that is no state.
inline CallState callStateNumbered(int number) {
    return number >= static_cast<int>(CallState::Calling) && number <= static_cast<int>(CallState::Disconnected)
               ? static_cast<CallState>(number)
               : CallState::Null;
}

}  // namespace sip
