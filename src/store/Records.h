#pragma once
// The call records table, t_records: every statement on it. Calls and reminders add rows; the call-records tab and
// the call details read and delete them. Every value is bound. Reading a missing table or an unreadable file gives
// no rows (with a diagnostic line from the database layer); changes report whether they were stored.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/Database.h"

namespace store {

inline constexpr const char* kCreateRecords =
    "create table if not exists t_records (id integer primary key, name text, number text, callState text,"
    "startTime text,duration text,operator text,stype text,code text)";

// t_records.callState: whether the call was ever connected.
inline constexpr const char* kCallNotConnected = "0";
inline constexpr const char* kCallConnected = "1";

// The values of a new row; a value left out is stored as NULL.
struct NewRecord {
    SqlValue name;
    SqlValue number;
    SqlValue startTime;  // "HH:mm"
    SqlValue callState;  // kCallConnected or kCallNotConnected
    SqlValue duration;
    SqlValue callOperator;
    SqlValue stype;  // "call" or "remind"
    SqlValue code;   // a reminder's target code

    bool operator==(const NewRecord&) const = default;
};

// Creates t_records in the open database unless it is there; false when the statement failed.
bool createRecords(Database& db);
// Adds one row to t_records (which must exist); false when it was not stored.
bool insertRecord(Database& db, const NewRecord& record);

// One row of the call-records lists.
struct RecordsModel {
    std::string number;
    std::string name;
    std::string endTime;    // "HH:mm" of the call's start (startTime)
    std::string callState;  // "1" connected; anything else (also empty) not connected
    std::string style;      // stype: "call" or "remind"
    std::string code;       // a reminder's target code
    std::int64_t id = 0;
};

// One row of a number's history.
struct DetailsModel {
    std::string time;      // startTime
    std::string state;     // callState
    std::string duration;  // the talk time text
};

// callState read as an integer, as the lists colour it: "1" connected; "", "abc", NULL are 0.
bool isConnected(const std::string& callState);

// Every row, oldest first.
std::vector<RecordsModel> readAllRecords();
// The rows whose callState is the text "0" (calls that did not connect), oldest first.
std::vector<RecordsModel> readMissedRecords();
// Deletes the row with `id`; true when the statement ran.
bool deleteRecord(std::int64_t id);
// Drops t_records (the next writer creates it again); true when the statement ran.
bool dropRecords();

struct History {
    std::vector<DetailsModel> rows;             // oldest first
    std::optional<std::string> newestOperator;  // the newest row's operator ("" when NULL); none without rows
};
// The history of one number.
History readHistory(const std::string& number);

}  // namespace store
