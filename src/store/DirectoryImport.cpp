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

struct People {
    size_t count = 0;
    std::optional<UserInfoModel> account;  // the logged-in person's entry (the last one, if repeated)
};

// Adds every person read from the reply's text; nothing when the people could not be read to the end.
std::optional<People> addPeople(Database& db, std::string_view text, const std::string& account) {
    Statement insert(db, kInsertBook);
    People people;
    const bool read = reply::eachEntry(text, kPeopleMember, [&](const std::string& key, const Json& entry) {
        ++people.count;
        auto person = UserInfoModel::fromEntry(entry);
        if (!person) {
            platform::log("通讯录条目无法读取，已跳过: " + key);
            return;
        }
        insert.run({person->name, person->phoneNum});
        if (person->number == account) people.account = std::move(person);
    });
    if (!read) return std::nullopt;
    return people;
}

}  // namespace

bool importDirectory(const std::optional<Json>& reply, std::string_view text) {
    bool hasPeople = false;
    if (reply && reply->is_object()) {
        if (auto it = reply->find(kPeopleMember); it != reply->end() && it->is_object()) hasPeople = true;
    }
    if (!hasPeople) {
        if (reply::isLoggable(reply)) platform::log(reply ? reply->dump() : "(null)");
        platform::log("通讯录回复没有 userInfo，未导入");
        return false;
    }

    const std::string account = platform::UserDefaults::standard().stringForKey("account");
    bool filled = false;
    inDatabase([&](Database& db) {
        // One transaction for the whole directory: one disk sync instead of one per person, and nothing stored
        // when the people cannot be read to the end. A failed insert only undoes itself, so a repeated name or
        // number still skips that person alone.
        const bool inTransaction = db.executeUpdate("BEGIN IMMEDIATE");
        if (!db.executeUpdate(kCreateBook)) {
            if (inTransaction) db.executeUpdate("ROLLBACK");
            return;
        }
        auto& defaults = platform::UserDefaults::standard();
        defaults.setBool("book", true);
        defaults.synchronize();

        const auto people = addPeople(db, text, account);
        // A directory runs to megabytes: its size stands in for its text in the log.
        if (people && reply::isLoggable(reply)) platform::log("通讯录回复: " + std::to_string(people->count) + " 人");
        if (!people) platform::log("通讯录回复的 userInfo 无法读取，未导入");
        if (people && people->account) {
            defaults.setString("userName", people->account->name);
            defaults.setString("sort", sortFor(*people->account));
            defaults.synchronize();
        }
        if (inTransaction && (!people || !db.executeUpdate("COMMIT"))) {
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
