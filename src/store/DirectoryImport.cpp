#include "store/DirectoryImport.h"

#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "protocol/Reply.h"
#include "store/Database.h"
#include "store/UserInfoModel.h"

namespace store {
namespace {

// The demo accounts share one directory entry and have no short number of their own.
std::string sortFor(const UserInfoModel& person) {
    using platform::Setting;
    using platform::Settings;
    if (person.number == Settings::value(Setting::DemoAccount1) ||
        person.number == Settings::value(Setting::DemoAccount2))
        return "未分配";
    return person.cornet;
}

void addPeople(Database& db, const Json& userInfo, const std::string& account) {
    auto& defaults = platform::UserDefaults::standard();
    PreparedUpdate insert(db, kInsertBook);
    for (const auto& [key, entry] : userInfo.items()) {
        const auto person = UserInfoModel::fromEntry(entry);
        if (!person) {
            platform::log("通讯录条目无法读取，已跳过: " + key);
            continue;
        }
        insert.run({person->name, person->phoneNum});
        if (person->number == account) {
            defaults.setString("userName", person->name);
            defaults.setString("sort", sortFor(*person));
            defaults.synchronize();
        }
    }
}

}  // namespace

bool importDirectory(const std::optional<Json>& reply) {
    const Json* userInfo = nullptr;
    if (reply && reply->is_object()) {
        if (auto it = reply->find("userInfo"); it != reply->end() && it->is_object()) userInfo = &*it;
    }
    // A directory runs to megabytes: its size stands in for its text in the log.
    if (reply::isLoggable(reply))
        platform::log(userInfo ? "通讯录回复: " + std::to_string(userInfo->size()) + " 人"
                               : (reply ? reply->dump() : "(null)"));
    if (!userInfo) {
        platform::log("通讯录回复没有 userInfo，未导入");
        return false;
    }

    const std::string account = platform::UserDefaults::standard().stringForKey("account");
    bool filled = false;
    inDatabase([&](Database& db) {
        if (!db.executeUpdate(kCreateBook)) return;
        auto& defaults = platform::UserDefaults::standard();
        defaults.setBool("book", true);
        defaults.synchronize();

        // One transaction for the whole directory: one disk sync instead of one per person. A failed insert only
        // undoes itself, so a repeated name or number still skips that person alone.
        const bool inTransaction = db.executeUpdate("BEGIN IMMEDIATE");
        addPeople(db, *userInfo, account);
        if (inTransaction && !db.executeUpdate("COMMIT")) {
            db.executeUpdate("ROLLBACK");
            // Nothing was stored: let the dial pad import again.
            defaults.setBool("book", false);
            defaults.synchronize();
            return;
        }
        filled = true;
    });
    return filled;
}

}  // namespace store
