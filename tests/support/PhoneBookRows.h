#pragma once
// What the phone book of the stored account holds, in the order the rows were written.

#include <vector>

#include "store/ContactImport.h"
#include "store/Database.h"

namespace testsupport {

inline std::vector<store::PhoneBookEntry> phoneBookRows() {
    std::vector<store::PhoneBookEntry> rows;
    store::inDatabase([&](store::Database& db) {
        for (auto& row : db.executeQuery("select name, number from t_book order by id"))
            rows.push_back({row["name"].value_or("NULL"), row["number"].value_or("NULL")});
    });
    return rows;
}

}  // namespace testsupport
