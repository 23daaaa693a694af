/*
 * Runs the call-records statements through store::inDatabase. query and update run one statement
 * with bound arguments, and the list readers turn the returned rows into models by column name.
 * The full list is read through SQLite directly, without building a map per row. A missing column
 * or a NULL reads as an empty string, and a missing id as 0.
 */
#include "records/RecordsStore.h"

#include <sqlite3.h>

#include <cstdlib>
#include <map>

#include "platform/Log.h"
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
    // True only when the database could be opened and the statement reported success.
    return opened && ok;
}

}  // namespace

bool isConnected(const std::string& callState) {
    // As an integer read of the text: leading digits count, anything else is 0.
    return std::atoll(callState.c_str()) == 1;
}

std::vector<RecordsModel> readAllRecords() {
    std::vector<RecordsModel> out;
    // The whole table can be long: its rows go straight into the models, without a map per row.
    store::inDatabase([&](store::Database& db) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db.handle(), kSelectAll, -1, &stmt, nullptr) != SQLITE_OK) {
            platform::log(std::string("数据库语句无法准备 ") + sqlite3_errmsg(db.handle()) + ": " + kSelectAll);
            // The statement may be null here; sqlite3_finalize accepts that.
            sqlite3_finalize(stmt);
            return;
        }
        std::map<std::string, int> index;
        // Columns are found by name, so their order in the table does not matter. A missing column
        // maps to -1 and reads as empty, or as id 0.
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) index[sqlite3_column_name(stmt, c)] = c;
        auto column = [&](const char* name) {
            auto it = index.find(name);
            return it == index.end() ? -1 : it->second;
        };
        const int name = column("name"), number = column("number"), startTime = column("startTime"),
                  callState = column("callState"), stype = column("stype"), code = column("code"), id = column("id");
        auto text = [&](int c) {
            const auto* t = c < 0 ? nullptr : reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            // sqlite3_column_bytes is called after sqlite3_column_text, so the length is that of
            // the text conversion, and text holding zero bytes keeps its full length.
            return t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(stmt, c))) : std::string();
        };
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            RecordsModel m;
            m.name = text(name);
            m.number = text(number);
            m.endTime = text(startTime);
            m.callState = text(callState);
            m.style = text(stype);
            m.code = text(code);
            m.id = id < 0 ? 0 : sqlite3_column_int64(stmt, id);
            out.push_back(std::move(m));
        }
        // Rows read before an error are kept and returned; only the error is logged.
        if (rc != SQLITE_DONE) platform::log(std::string("数据库查询失败 ") + sqlite3_errmsg(db.handle()));
        sqlite3_finalize(stmt);
    });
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
        // Each row overwrites this value, so after the loop it holds the last row's operator,
        // which is the newest when rows come oldest first. With no rows it stays empty.
        history.newestOperator = text(row, "operator");
    }
    return history;
}

}  // namespace records
