#include "calls/callscreens/CallProgress.h"

#include "store/Records.h"

namespace calls {

CallProgress::Step CallProgress::enter(sip::CallState state) {
    if (ended_) return Step::Ignored;
    using sip::CallState;
    switch (state) {
        case CallState::Early:
        case CallState::Connecting: recordState_ = store::kCallNotConnected; return Step::Waiting;
        case CallState::Confirmed: recordState_ = store::kCallConnected; return Step::Connected;
        case CallState::Disconnected: ended_ = true; return Step::Ended;
        case CallState::Calling:
        case CallState::Incoming:
        case CallState::Null: break;
    }
    recordState_ = store::kCallNotConnected;
    return Step::WeakSignal;
}

}  // namespace calls
