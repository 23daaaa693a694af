#pragma once
// The record a call screen writes into the call records when its call ends. An empty value is stored as NULL.

#include <optional>
#include <string>

#include "store/Records.h"

namespace calls {

struct CallRecord {
    std::string name;
    std::string number;
    std::string startTime;                    // "HH:mm" of the last early, connecting or confirmed state
    std::string callState;                    // store::kCallConnected or store::kCallNotConnected
    std::string duration;                     // the status line's text when the call ended
    std::optional<std::string> callOperator;  // outgoing calls only

    store::NewRecord row() const;
};

// Creates the records table when needed and inserts the record; the outcome only goes to the diagnostic log.
// Returns whether the row was written.
bool insertCallRecord(const CallRecord& record);

}  // namespace calls
