/*
 * Turns each liblinphone call state into the reports for the call screens. A pure mapping picks
 * the invite state and whether the change touches media; InviteState keeps the current state and
 * whether media ever ran.
 */
#include "sip/InviteState.h"

namespace sip {
namespace {

// Any state not listed keeps the current invite state, so it reports nothing.
CallState inviteStateFor(LinphoneCallState state, CallState current) {
    switch (state) {
        case LinphoneCallStateOutgoingInit:
        case LinphoneCallStateOutgoingProgress: return CallState::Calling;
        case LinphoneCallStateIncomingReceived:
        case LinphoneCallStatePushIncomingReceived: return CallState::Incoming;
        case LinphoneCallStateOutgoingRinging:
        case LinphoneCallStateOutgoingEarlyMedia:
        case LinphoneCallStateIncomingEarlyMedia: return CallState::Early;
        case LinphoneCallStateConnected: return CallState::Connecting;
        case LinphoneCallStateStreamsRunning:
        case LinphoneCallStatePausing:
        case LinphoneCallStatePaused:
        case LinphoneCallStateResuming:
        case LinphoneCallStateReferred:
        case LinphoneCallStatePausedByRemote:
        case LinphoneCallStateUpdating:
        case LinphoneCallStateUpdatedByRemote: return CallState::Confirmed;
        case LinphoneCallStateError:
        case LinphoneCallStateEnd:
        case LinphoneCallStateReleased: return CallState::Disconnected;
        default: return current;
    }
}

bool changesMedia(LinphoneCallState state) {
    switch (state) {
        case LinphoneCallStateStreamsRunning:
        case LinphoneCallStatePaused:
        case LinphoneCallStatePausedByRemote:
        case LinphoneCallStateError:
        case LinphoneCallStateEnd: return true;
        default: return false;
    }
}

}  // namespace

// Example: Connected after Early gives [Connecting]; StreamsRunning then gives [Confirmed,
// Confirmed], the second one for the media start; a later End gives [Disconnected, Disconnected]
// and clears hadMedia_.
std::vector<CallState> InviteState::onEngineState(LinphoneCallState state) {
    std::vector<CallState> reports;
    const CallState next = inviteStateFor(state, state_);
    if (next != state_) reports.push_back(next);
    state_ = next;
    if (state == LinphoneCallStateStreamsRunning) hadMedia_ = true;
    // A call that never had media (refused, failed, abandoned while ringing) has none to tear down.
    const bool mediaEnds = state == LinphoneCallStateError || state == LinphoneCallStateEnd;
    if (changesMedia(state) && (!mediaEnds || hadMedia_)) {
        reports.push_back(state_);
        if (mediaEnds) hadMedia_ = false;
    }
    return reports;
}

// Only affects an incoming call, and reports nothing itself.
void InviteState::ringingSent() {
    if (state_ == CallState::Incoming) state_ = CallState::Early;
}

}  // namespace sip
