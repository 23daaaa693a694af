/*
 * Builds a person from a directory entry by writing its texts, in order, through the model's
 * fourteen field pointers; any non-text value rejects the whole entry.
 */
#include "store/UserInfoModel.h"

namespace store {

std::optional<UserInfoModel> UserInfoModel::fromEntry(const Json& entry) {
    UserInfoModel model;
    const auto fields = model.texts();
    if (!entry.is_array() || entry.size() < fields.size()) return std::nullopt;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (!entry[i].is_string()) return std::nullopt;
        *fields[i] = entry[i].get<std::string>();
    }
    return model;
}

}  // namespace store
