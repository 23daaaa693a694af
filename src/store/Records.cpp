/*
 * Runs each statement on t_records through the stored account's database. The create and the
 * insert use an open Database their caller passes in, while the reads, the delete and the drop
 * open it themselves through inDatabase. The reads look up their columns by name and copy each row
 * into a model struct, so the order of the table's columns does not matter to them.
 */
#include "store/Records.h"

#include <cstdlib>

namespace store {
namespace {

constexpr const char* kInsert =
    "insert into t_records (name,number,startTime,callState,duration,operator,stype,code) values (?,?,?,?,?,?,?,?)";
constexpr const char* kSelectAll = "select * from t_records";
constexpr const char* kSelectByState = "select * from t_records where callState = ?";
constexpr const char* kDeleteById = "delete from t_records where id = ?";
constexpr const char* kDrop = "drop table if exists t_records";
constexpr const char* kSelectNumber = "select * from t_records where number = ?";

// Runs `read` over the rows of `sql` in the stored account's database.
template <typename Read>
void eachRow(const char* sql, const std::vector<SqlValue>& args, Read read) {
    // inDatabase runs the lambda only when the database opens; otherwise `read` never runs and the
    // reader returns no rows.
    inDatabase([&](Database& db) { Statement(db, sql).each(args, read); });
}

// True only when the database opened and the statement succeeded: `ok` stays false if the lambda
// never ran.
bool update(const char* sql, const std::vector<SqlValue>& args = {}) {
    bool ok = false;
    const bool opened = inDatabase([&](Database& db) { ok = db.executeUpdate(sql, args); });
    return opened && ok;
}

}  // namespace

bool createRecords(Database& db) {
    return db.executeUpdate(kCreateRecords);
}

bool insertRecord(Database& db, const NewRecord& r) {
    return db.executeUpdate(kInsert,
                            {r.name, r.number, r.startTime, r.callState, r.duration, r.callOperator, r.stype, r.code});
}

bool isConnected(const std::string& callState) {
    // As an integer read of the text: leading digits count, anything else is 0.
    return std::atoll(callState.c_str()) == 1;
}

std::vector<RecordsModel> readAllRecords() {
    std::vector<RecordsModel> out;
    // The whole table can be long: its columns are looked up once, and its rows go straight into the models.
    struct Columns {
        int name, number, startTime, callState, stype, code, id;
    };
    // Stays empty until the first row, so an empty table looks up no columns.
    std::optional<Columns> at;
    eachRow(kSelectAll, {}, [&](const Statement& row) {
        if (!at)
            at = Columns{row.column("name"),  row.column("number"), row.column("startTime"), row.column("callState"),
                         row.column("stype"), row.column("code"),   row.column("id")};
        RecordsModel m;
        m.name = row.text(at->name);
        m.number = row.text(at->number);
        m.endTime = row.text(at->startTime);
        m.callState = row.text(at->callState);
        m.style = row.text(at->stype);
        m.code = row.text(at->code);
        // Read as an integer here, while readMissedRecords parses the id's text; for an integer id
        // both give the same number.
        m.id = row.integer(at->id);
        out.push_back(std::move(m));
    });
    return out;
}

std::vector<RecordsModel> readMissedRecords() {
    std::vector<RecordsModel> out;
    // The text "0" is bound, so a callState of "00" or NULL is not matched here, although
    // isConnected reads both as not connected.
    eachRow(kSelectByState, {kCallNotConnected}, [&](const Statement& row) {
        RecordsModel m;
        m.name = row.text(row.column("name"));
        m.number = row.text(row.column("number"));
        m.endTime = row.text(row.column("startTime"));
        m.callState = row.text(row.column("callState"));
        // The id too, so that a row deleted here is deleted for good.
        m.id = std::atoll(row.text(row.column("id")).c_str());
        out.push_back(std::move(m));
    });
    return out;
}

bool deleteRecord(std::int64_t id) {
    // The id is bound as its decimal text, so 42 goes in as "42".
    return update(kDeleteById, {std::to_string(id)});
}

bool dropRecords() {
    return update(kDrop);
}

History readHistory(const std::string& number) {
    History history;
    // Each row overwrites newestOperator, so after the loop it holds the last row's operator; with
    // no rows it stays unset.
    eachRow(kSelectNumber, {number}, [&](const Statement& row) {
        history.rows.push_back(DetailsModel{row.text(row.column("startTime")), row.text(row.column("callState")),
                                            row.text(row.column("duration"))});
        history.newestOperator = row.text(row.column("operator"));
    });
    return history;
}

}  // namespace store
