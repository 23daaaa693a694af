#pragma once
// The reminder record: a row of t_records made from a reminder message, for the call-records tab's reminder list.

#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "store/Database.h"

namespace push {

inline constexpr const char* kInsertReminder =
    "insert into t_records (name,number,startTime,callState,duration,operator,stype,code) values (?,?,?,?,?,?,?,?)";

// The values of kInsertReminder in order, or why the message cannot make a record (no fields, or a disconnecttime
// missing or too short to hold hours and minutes). Fields other than disconnecttime may be absent: they are stored
// as NULL.
std::variant<std::vector<store::SqlValue>, std::string> reminderValues(const nlohmann::json& fields);

}  // namespace push
