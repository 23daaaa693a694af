#include "calls/callscreens/CallRecord.h"

#include "platform/Log.h"

namespace calls {
namespace {

store::SqlValue orNull(const std::string& text) {
    return text.empty() ? std::nullopt : store::SqlValue(text);
}

}  // namespace

store::NewRecord CallRecord::row() const {
    store::NewRecord row;
    row.name = orNull(name);
    row.number = orNull(number);
    row.startTime = orNull(startTime);
    row.callState = orNull(callState);
    row.duration = orNull(duration);
    if (callOperator) row.callOperator = orNull(*callOperator);
    row.stype = "call";
    return row;
}

bool insertCallRecord(const CallRecord& record) {
    bool inserted = false;
    store::inDatabase([&](store::Database& db) {
        if (!store::createRecords(db)) return;
        inserted = store::insertRecord(db, record.row());
        platform::log(inserted ? "插入成功" : "插入失败");
    });
    return inserted;
}

}  // namespace calls
