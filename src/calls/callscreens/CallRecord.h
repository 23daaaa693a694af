#pragma once
// The record a call screen writes into t_records when its call ends. Values are bound in the statement's order;
// an empty value is stored as NULL.

#include <optional>
#include <string>
#include <vector>

namespace calls {

inline constexpr const char* kInsertIncomingRecord =
    "insert into t_records (name,number,startTime,callState,duration,stype) values (?,?,?,?,?,?)";
inline constexpr const char* kInsertOutgoingRecord =
    "insert into t_records (name,number,startTime,callState,duration,operator,stype) values (?,?,?,?,?,?,?)";

// t_records.callState: whether the call was ever connected.
inline constexpr const char* kCallNotConnected = "0";
inline constexpr const char* kCallConnected = "1";

struct CallRecord {
    std::string name;
    std::string number;
    std::string startTime;                    // "HH:mm" of the last early, connecting or confirmed state
    std::string callState;                    // kCallConnected or kCallNotConnected
    std::string duration;                     // the status line's text when the call ended
    std::optional<std::string> callOperator;  // outgoing calls only

    const char* statement() const { return callOperator ? kInsertOutgoingRecord : kInsertIncomingRecord; }
    std::vector<std::optional<std::string>> values() const;
};

// Creates t_records when needed and inserts the record; the outcome only goes to the diagnostic log.
// Returns whether the row was written.
bool insertCallRecord(const CallRecord& record);

}  // namespace calls
