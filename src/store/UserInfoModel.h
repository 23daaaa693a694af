#pragma once
// One person of the company directory. The reply gives each person as an array of 14 texts in a fixed order;
// `departName` is not in it and stays empty.

#include <optional>
#include <string>

#include "protocol/Json.h"

namespace store {

struct UserInfoModel {
    std::string departmentID;
    std::string name;
    std::string sex;
    std::string cornet;
    std::string phoneNum;
    std::string fixedLine;
    std::string mail;
    std::string fax;
    std::string social;
    std::string web;
    std::string other;
    std::string position;
    std::string boolLeader;
    std::string number;
    std::string departName;

    // Fills the fourteen fields by position. Nothing when the entry is not an array whose first fourteen values
    // are texts; values after the fourteenth are ignored.
    static std::optional<UserInfoModel> fromEntry(const Json& entry);
};

}  // namespace store
