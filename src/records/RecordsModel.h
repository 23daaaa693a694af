#pragma once
// One row of the call-records lists and one row of a number's history, as read from t_records.

#include <cstdint>
#include <string>

namespace records {

struct RecordsModel {
    std::string number;
    std::string name;
    std::string endTime;    // "HH:mm" of the call's start (startTime)
    std::string callState;  // "1" connected; anything else (also empty) not connected
    std::string style;      // stype: "call" or "remind"
    std::string code;       // a reminder's target code
    std::int64_t id = 0;
};

struct DetailsModel {
    std::string time;      // startTime
    std::string state;     // callState
    std::string duration;  // the talk time text
};

// callState read as an integer, as the lists colour it: "1" connected; "", "abc", NULL are 0.
bool isConnected(const std::string& callState);

}  // namespace records
