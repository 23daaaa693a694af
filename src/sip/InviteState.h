#pragma once
// One call's SIP invite state (sip::CallState, the states the call screens know), followed through liblinphone's
// richer call states.
//
//   liblinphone state                                   invite state
//   OutgoingInit, OutgoingProgress                      1 calling
//   IncomingReceived, PushIncomingReceived              2 incoming (3 early once our 180 is out)
//   OutgoingRinging, OutgoingEarlyMedia,
//   IncomingEarlyMedia                                  3 early
//   EarlyUpdating, EarlyUpdatedByRemote, Idle           unchanged
//   Connected                                           4 connecting
//   StreamsRunning, Pausing, Paused, Resuming, Referred,
//   PausedByRemote, Updating, UpdatedByRemote           5 confirmed
//   Error, End, Released                                6 disconnected
//
// Each engine state change may give two reports, in this order: the invite state when it changed, and the invite
// state again when the change also started or stopped the call's media (StreamsRunning, Paused, PausedByRemote,
// Error, End). So a call that connects reports 4, 5, 5 and one that ends after talking reports 6, 6; a call that
// never had media ends with one 6.

#include <vector>

#include <linphone/enums/call-enums.h>

#include "sip/CallState.h"

namespace sip {

class InviteState {
public:
    // The states to report for this change, in order (may be empty).
    std::vector<CallState> onEngineState(LinphoneCallState state);
    // Our 180 went out: an incoming call is early from now on.
    void ringingSent();
    CallState current() const { return state_; }

private:
    CallState state_ = CallState::Null;
    bool hadMedia_ = false;
};

}  // namespace sip
