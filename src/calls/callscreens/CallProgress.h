#pragma once
// How a call screen follows its call through the engine's states, without the screen: the step each state takes
// it to, what its call record stores as the call's state, and that nothing moves once the call has ended (both
// engine callbacks may report the end, and other calls' states keep coming).

#include <string>

#include "sip/CallState.h"

namespace calls {

class CallProgress {
public:
    enum class Step {
        Ignored,     // the call has ended already
        WeakSignal,  // calling, incoming, or no state at all: "信号太弱..."
        Waiting,     // early or connecting: "等待接通...", the start time taken
        Connected,   // confirmed: the talk timer runs, the start time taken again
        Ended,       // disconnected: the last step
    };

    Step enter(sip::CallState state);

    // store::kCallConnected when the last state before the end was confirmed, store::kCallNotConnected after any
    // other, empty before any.
    const std::string& recordState() const { return recordState_; }
    bool ended() const { return ended_; }

private:
    std::string recordState_;
    bool ended_ = false;
};

}  // namespace calls
