#pragma once
// The reminder record: a row of t_records made from a reminder message, for the call-records tab's reminder list.

#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "store/Records.h"

namespace push {

// The record of a reminder message, or why the message cannot make a record (no fields, or a disconnecttime
// missing or too short to hold hours and minutes). Fields other than disconnecttime may be absent: they are stored
// as NULL.
std::variant<store::NewRecord, std::string> reminderValues(const nlohmann::json& fields);

}  // namespace push
