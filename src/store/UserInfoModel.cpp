#include "store/UserInfoModel.h"

#include <array>

namespace store {

std::optional<UserInfoModel> UserInfoModel::fromEntry(const Json& entry) {
    UserInfoModel model;
    std::array<std::string*, 14> fields{
        &model.departmentID, &model.name,     &model.sex,        &model.cornet, &model.phoneNum,
        &model.fixedLine,    &model.mail,     &model.fax,        &model.social, &model.web,
        &model.other,        &model.position, &model.boolLeader, &model.number,
    };
    if (!entry.is_array() || entry.size() < fields.size()) return std::nullopt;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (!entry[i].is_string()) return std::nullopt;
        *fields[i] = entry[i].get<std::string>();
    }
    return model;
}

}  // namespace store
