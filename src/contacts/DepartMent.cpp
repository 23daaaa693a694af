#include "contacts/DepartMent.h"

#include <malloc.h>

#include <string_view>
#include <unordered_map>

#include "common/Utf16.h"
#include "platform/Log.h"
#include "protocol/Reply.h"
#include "store/DirectoryImport.h"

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

// A directory runs to tens of megabytes in many small pieces, which the allocator would keep for itself once freed:
// they go back to the system with it.
void release(const Directory* directory) {
    delete directory;
    ::malloc_trim(0);
}

}  // namespace

std::optional<std::shared_ptr<const Directory>> Directory::read(std::string_view text) {
    return read(reply::read(text, store::kPeopleMember), text);
}

std::optional<std::shared_ptr<const Directory>> Directory::read(const std::optional<Json>& reply,
                                                                std::string_view text) {
    if (!reply || !reply->is_object()) return std::nullopt;
    const auto departments = mapOf(*reply, "department");
    const auto people = mapOf(*reply, store::kPeopleMember);
    if (!departments || !people) return std::nullopt;

    std::unique_ptr<Directory, void (*)(const Directory*)> directory(new Directory, release);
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
    size_t entries = 0;
    if (*people) {
        // The packed texts take less room than their JSON: the reply's size is room enough.
        directory->people.reserve(0, text.size());
        const bool whole = reply::eachEntry(text, store::kPeopleMember, [&](const std::string& key, const Json& entry) {
            ++entries;
            auto person = store::UserInfoModel::fromEntry(entry);
            if (!person) {
                platform::log("通讯录条目无法读取，已跳过: " + key);
                return;
            }
            directory->people.add(*person);
        });
        if (!whole) {
            platform::log("通讯录回复的 userInfo 无法读取");
            return std::nullopt;
        }
        directory->people.shrinkToFit();
    }
    // The reply runs to megabytes: its size and counts stand in for it in the log.
    platform::log("通讯录回复: " + std::to_string(text.size()) + " 字节, " +
                  std::to_string(directory->departments.size()) + " 个部门, " + std::to_string(entries) + " 人");

    // One pass over each list through maps from a key to its department, instead of a scan per department.
    std::unordered_map<std::string_view, DepartMent*> byKey;
    byKey.reserve(directory->departments.size());
    for (const auto& department : directory->departments) byKey.emplace(department->key, department.get());
    for (const auto& department : directory->departments)
        if (auto it = byKey.find(department->departID); it != byKey.end())
            it->second->departArray.push_back(department.get());
    for (size_t i = 0; i < directory->people.size(); ++i)
        if (auto it = byKey.find(directory->people.departmentID(i)); it != byKey.end())
            it->second->userArray.push_back(i);
    return std::shared_ptr<const Directory>(std::move(directory));
}

}  // namespace contacts
