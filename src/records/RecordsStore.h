#pragma once
// The statements of the call-records tab and the call details over t_records, each run on the calling thread through
// the database queue. Every value is bound. A missing table or an unreadable file reads as no rows (with a
// diagnostic line from the database layer); changes report whether they were stored.

#include <optional>
#include <string>
#include <vector>

#include "records/RecordsModel.h"

namespace records {

// Every row, oldest first.
std::vector<RecordsModel> readAllRecords();
// The rows whose callState is the text "0" (calls that did not connect), oldest first.
std::vector<RecordsModel> readMissedRecords();
// Deletes the row with `id`; true when the statement ran.
bool deleteRecord(std::int64_t id);
// Drops t_records (the next writer creates it again); true when the statement ran.
bool dropRecords();

struct History {
    std::vector<DetailsModel> rows;             // oldest first
    std::optional<std::string> newestOperator;  // the newest row's operator ("" when NULL); none without rows
};
// The history of one number.
History readHistory(const std::string& number);

}  // namespace records
