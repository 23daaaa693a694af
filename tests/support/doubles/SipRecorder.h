#pragma once
// A double of the SIP engine wrapper for tests of start-up and lifecycle rules: PJSipManager's calls are recorded
// (with the label of the queue each ran on) instead of reaching an engine, and registe and lost are set by the test.

#include <string>
#include <vector>

namespace sipdouble {

struct Call {
    std::string what;   // e.g. "setCode 1000", "registerOnServer", "registerAccountWithState 1"
    std::string queue;  // dispatch::current_queue_label() when it ran
};

std::vector<Call> calls();
void reset();
void setRegiste(bool registe);
void setLostFlag(bool lost);
bool lostFlag();

}  // namespace sipdouble
