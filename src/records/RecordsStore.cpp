#include "records/RecordsStore.h"

#include <cstdlib>

#include "store/Database.h"

namespace records {
namespace {

constexpr const char* kSelectAll = "select * from t_records";
constexpr const char* kSelectByState = "select * from t_records where callState = ?";
constexpr const char* kDeleteById = "delete from t_records where id = ?";
constexpr const char* kDrop = "drop table if exists t_records";
constexpr const char* kSelectNumber = "select * from t_records where number = ?";
constexpr int kNotConnected = 0;

std::string text(const store::Row& row, const char* column) {
    auto it = row.find(column);
    return it != row.end() && it->second ? *it->second : std::string();
}

std::vector<store::Row> query(const char* sql, const std::vector<store::SqlValue>& args = {}) {
    std::vector<store::Row> rows;
    store::inDatabase([&](store::Database& db) { rows = db.executeQuery(sql, args); });
    return rows;
}

bool update(const char* sql, const std::vector<store::SqlValue>& args = {}) {
    bool ok = false;
    const bool opened = store::inDatabase([&](store::Database& db) { ok = db.executeUpdate(sql, args); });
    return opened && ok;
}

}  // namespace

bool isConnected(const std::string& callState) {
    // As an integer read of the text: leading digits count, anything else is 0.
    return std::atoll(callState.c_str()) == 1;
}

std::vector<RecordsModel> readAllRecords() {
    std::vector<RecordsModel> out;
    for (const store::Row& row : query(kSelectAll)) {
        RecordsModel m;
        m.name = text(row, "name");
        m.number = text(row, "number");
        m.endTime = text(row, "startTime");
        m.callState = text(row, "callState");
        m.style = text(row, "stype");
        m.code = text(row, "code");
        m.id = std::atoll(text(row, "id").c_str());
        out.push_back(std::move(m));
    }
    return out;
}

std::vector<RecordsModel> readMissedRecords() {
    std::vector<RecordsModel> out;
    for (const store::Row& row : query(kSelectByState, {std::to_string(kNotConnected)})) {
        RecordsModel m;
        m.name = text(row, "name");
        m.number = text(row, "number");
        m.endTime = text(row, "startTime");
        m.callState = text(row, "callState");
        // The id too, so that a row deleted here is deleted for good.
        m.id = std::atoll(text(row, "id").c_str());
        out.push_back(std::move(m));
    }
    return out;
}

bool deleteRecord(std::int64_t id) {
    return update(kDeleteById, {std::to_string(id)});
}

bool dropRecords() {
    return update(kDrop);
}

History readHistory(const std::string& number) {
    History history;
    for (const store::Row& row : query(kSelectNumber, {number})) {
        history.rows.push_back(DetailsModel{text(row, "startTime"), text(row, "callState"), text(row, "duration")});
        history.newestOperator = text(row, "operator");
    }
    return history;
}

}  // namespace records
