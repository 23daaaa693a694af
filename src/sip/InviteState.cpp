#include "sip/InviteState.h"

namespace sip {
namespace {

int inviteStateFor(LinphoneCallState state, int current) {
    switch (state) {
        case LinphoneCallStateOutgoingInit:
        case LinphoneCallStateOutgoingProgress: return 1;
        case LinphoneCallStateIncomingReceived:
        case LinphoneCallStatePushIncomingReceived: return 2;
        case LinphoneCallStateOutgoingRinging:
        case LinphoneCallStateOutgoingEarlyMedia:
        case LinphoneCallStateIncomingEarlyMedia: return 3;
        case LinphoneCallStateConnected: return 4;
        case LinphoneCallStateStreamsRunning:
        case LinphoneCallStatePausing:
        case LinphoneCallStatePaused:
        case LinphoneCallStateResuming:
        case LinphoneCallStateReferred:
        case LinphoneCallStatePausedByRemote:
        case LinphoneCallStateUpdating:
        case LinphoneCallStateUpdatedByRemote: return 5;
        case LinphoneCallStateError:
        case LinphoneCallStateEnd:
        case LinphoneCallStateReleased: return 6;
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

std::vector<int> InviteState::onEngineState(LinphoneCallState state) {
    std::vector<int> reports;
    const int next = inviteStateFor(state, state_);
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

void InviteState::ringingSent() {
    if (state_ == 2) state_ = 3;
}

}  // namespace sip
