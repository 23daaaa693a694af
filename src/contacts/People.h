#pragma once
// Every person of one company directory, packed: each person's fourteen texts one after another in a single block,
// each after its length. A directory of a million people takes some tens of megabytes this way, where a separate
// object of fifteen texts per person took half a gigabyte. A person is unpacked when a screen asks for it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "store/UserInfoModel.h"

namespace contacts {

class People {
public:
    std::size_t size() const { return starts_.size(); }
    bool empty() const { return starts_.empty(); }

    // The person at `index` (below size()), unpacked.
    store::UserInfoModel operator[](std::size_t index) const;
    // Single texts of the person at `index`, without unpacking the rest; valid while the list lives unchanged.
    std::string_view departmentID(std::size_t index) const { return field(index, 0); }
    std::string_view name(std::size_t index) const { return field(index, 1); }
    std::string_view sex(std::size_t index) const { return field(index, 2); }

    void add(const store::UserInfoModel& person);
    // Room for people whose texts take about `bytes` in all, so the block is not copied as it grows.
    void reserve(std::size_t people, std::size_t bytes);
    // Gives back the room reserved beyond what the people took.
    void shrinkToFit();

private:
    std::string_view field(std::size_t index, int which) const;

    std::string texts_;
    std::vector<std::size_t> starts_;  // where each person's first text begins in texts_
};

}  // namespace contacts
