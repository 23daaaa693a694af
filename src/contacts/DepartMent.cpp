#include "contacts/DepartMent.h"

#include <string_view>
#include <unordered_map>

#include "common/Utf16.h"
#include "platform/Log.h"

namespace contacts {
namespace {

// The map under `name`: null when absent, nothing when present but not a map.
std::optional<const Json*> mapOf(const Json& reply, const char* name) {
    const auto it = reply.find(name);
    if (it == reply.end()) return nullptr;
    if (!it->is_object()) return std::nullopt;
    return &*it;
}

std::unique_ptr<DepartMent> departmentOf(const std::string& key, const Json& entry) {
    if (!entry.is_array() || entry.size() < 2 || !entry[0].is_string() || !entry[1].is_string()) return nullptr;
    auto department = std::make_unique<DepartMent>();
    department->key = key;
    department->departID = entry[0].get<std::string>();
    department->departName = entry[1].get<std::string>();
    return department;
}

// A parent key of one character (as the handset counts them: UTF-16 units) marks a top-level department.
bool isTopLevel(const DepartMent& department) {
    return text::utf16Length(department.departID) == 1;
}

}  // namespace

std::optional<std::shared_ptr<const Directory>> Directory::read(const std::optional<Json>& reply) {
    if (!reply || !reply->is_object()) return std::nullopt;
    const auto departments = mapOf(*reply, "department");
    const auto people = mapOf(*reply, "userInfo");
    if (!departments || !people) return std::nullopt;

    auto directory = std::make_shared<Directory>();
    if (*departments) {
        directory->departments.reserve((*departments)->size());
        for (const auto& [key, entry] : (*departments)->items()) {
            auto department = departmentOf(key, entry);
            if (!department) {
                platform::log("部门条目无法读取，已跳过: " + key);
                continue;
            }
            if (isTopLevel(*department)) directory->topLevel.push_back(department.get());
            directory->departments.push_back(std::move(department));
        }
    }
    if (*people) {
        directory->people.reserve((*people)->size());
        for (const auto& [key, entry] : (*people)->items()) {
            auto person = store::UserInfoModel::fromEntry(entry);
            if (!person) {
                platform::log("通讯录条目无法读取，已跳过: " + key);
                continue;
            }
            directory->people.push_back(std::make_unique<store::UserInfoModel>(std::move(*person)));
        }
    }

    // One pass over each list through maps from a key to its department, instead of a scan per department.
    std::unordered_map<std::string_view, DepartMent*> byKey;
    byKey.reserve(directory->departments.size());
    for (const auto& department : directory->departments) byKey.emplace(department->key, department.get());
    for (const auto& department : directory->departments)
        if (auto it = byKey.find(department->departID); it != byKey.end())
            it->second->departArray.push_back(department.get());
    for (const auto& person : directory->people)
        if (auto it = byKey.find(person->departmentID); it != byKey.end())
            it->second->userArray.push_back(person.get());
    return std::shared_ptr<const Directory>(std::move(directory));
}

}  // namespace contacts
