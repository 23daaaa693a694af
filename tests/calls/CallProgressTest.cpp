// A call screen's progress through the engine's states, without the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "calls/callscreens/CallProgress.h"

namespace {

using sip::CallState;
using Step = calls::CallProgress::Step;

// Each case feeds its states to a new CallProgress. It then checks three things: the step returned
// for each state, the record state after the last state, and whether the progress counts as ended.
TEST(CallProgress, EachStateTakesItsStepAndTheEndIsFinal) {
    const struct {
        const char* name;
        std::vector<CallState> states;
        std::vector<Step> steps;
        // This is "" where no state has yet decided the record, as in "nothing yet" and "ended
        // before any state".
        const char* record;  // the call record's state after the last one
    } cases[] = {
        {"nothing yet", {}, {}, ""},
        {"answered",
         {CallState::Calling, CallState::Early, CallState::Confirmed, CallState::Disconnected},
         {Step::WeakSignal, Step::Waiting, Step::Connected, Step::Ended},
         "1"},
        {"rang, not answered",
         {CallState::Early, CallState::Connecting, CallState::Disconnected},
         {Step::Waiting, Step::Waiting, Step::Ended},
         "0"},
        {"refused before ringing", {CallState::Calling, CallState::Disconnected}, {Step::WeakSignal, Step::Ended}, "0"},
        {"ended before any state", {CallState::Disconnected}, {Step::Ended}, ""},
        {"a state after confirmed that is none",
         {CallState::Confirmed, CallState::Null},
         {Step::Connected, Step::WeakSignal},
         "0"},
        {"the end reported twice, then another call's states",
         {CallState::Confirmed, CallState::Disconnected, CallState::Disconnected, CallState::Incoming,
          CallState::Confirmed},
         {Step::Connected, Step::Ended, Step::Ignored, Step::Ignored, Step::Ignored},
         "1"},
    };
    for (const auto& c : cases) {
        // A new CallProgress per case keeps one case's end from marking the next case as ended.
        calls::CallProgress progress;
        std::vector<Step> steps;
        for (CallState state : c.states) steps.push_back(progress.enter(state));
        EXPECT_EQ(steps, c.steps) << c.name;
        EXPECT_EQ(progress.recordState(), c.record) << c.name;
        // ended() must be true exactly when one Ended step was returned. In the last case, the
        // second Disconnected and the later states return Ignored, so there is one Ended among
        // five steps and ended() is true.
        EXPECT_EQ(progress.ended(), !steps.empty() && std::count(steps.begin(), steps.end(), Step::Ended) == 1)
            << c.name;
    }
}

}  // namespace
