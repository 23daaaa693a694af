#pragma once
// One person of the company directory. The reply gives each person as an array of 14 texts in a fixed order;
// `departName` is not in it and stays empty.

#include <array>
#include <optional>
#include <string>
#include <type_traits>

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

    // The fourteen texts in the order the reply gives them (all but `departName`).
    std::array<std::string*, 14> texts() { return textsOf(*this); }
    std::array<const std::string*, 14> texts() const { return textsOf(*this); }

    // Fills the fourteen fields by position. Nothing when the entry is not an array whose first fourteen values
    // are texts; values after the fourteenth are ignored.
    static std::optional<UserInfoModel> fromEntry(const Json& entry);

private:
    template <typename Model,
              typename Text = std::conditional_t<std::is_const_v<Model>, const std::string, std::string>>
    static std::array<Text*, 14> textsOf(Model& m) {
        return {&m.departmentID, &m.name,   &m.sex, &m.cornet, &m.phoneNum, &m.fixedLine,  &m.mail,
                &m.fax,          &m.social, &m.web, &m.other,  &m.position, &m.boolLeader, &m.number};
    }
};

}  // namespace store
