#include "calls/callscreens/CallRecord.h"

#include "platform/Log.h"
#include "store/Database.h"

namespace calls {
namespace {

std::optional<std::string> orNull(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

}  // namespace

std::vector<std::optional<std::string>> CallRecord::values() const {
    std::vector<std::optional<std::string>> v{orNull(name), orNull(number), orNull(startTime), orNull(callState),
                                              orNull(duration)};
    if (callOperator) v.push_back(orNull(*callOperator));
    v.push_back(std::string("call"));
    return v;
}

bool insertCallRecord(const CallRecord& record) {
    bool inserted = false;
    store::inDatabase([&](store::Database& db) {
        if (!db.executeUpdate(store::kCreateRecords)) return;
        inserted = db.executeUpdate(record.statement(), record.values());
        platform::log(inserted ? "插入成功" : "插入失败");
    });
    return inserted;
}

}  // namespace calls
