// The statements of the call-records tab and the call details against a real database file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/UserDefaults.h"
#include "store/Database.h"
#include "store/Records.h"
#include "support/TestSupport.h"

using store::RecordsModel;

namespace {

// One t_records row to insert. A nullopt callState or op binds as SQL NULL, and stype is read back
// as the record's style.
struct Stored {
    const char* name;
    const char* number;
    std::optional<std::string> callState;
    const char* stype;
    std::optional<std::string> op = std::nullopt;
    const char* startTime = "09:00";
};

struct RecordsStore : ::testing::Test {
    void SetUp() override {
        // Each test starts from a fresh database file for this account.
        platform::UserDefaults::standard().setString("account", "records-store");
        std::filesystem::remove(store::databasePath());
    }
    // Creates t_records before inserting, and binds every value as a parameter. duration and code
    // are the same for all rows, so all[3].code reads "8001".
    static void insert(const std::vector<Stored>& rows) {
        store::inDatabase([&](store::Database& db) {
            ASSERT_TRUE(db.executeUpdate(store::kCreateRecords));
            for (const Stored& r : rows)
                ASSERT_TRUE(db.executeUpdate(
                    "insert into t_records (name,number,callState,stype,operator,startTime,duration,code) "
                    "values (?,?,?,?,?,?,?,?)",
                    {r.name, r.number, r.callState, r.stype, r.op, r.startTime, "00:01", "8001"}));
        });
    }
    // Reduces the records to their names so that order and membership can be compared in one
    // check.
    static std::vector<std::string> names(const std::vector<RecordsModel>& models) {
        std::vector<std::string> out;
        for (const auto& m : models) out.push_back(m.name);
        return out;
    }
};

}  // namespace

TEST(CallState, ReadAsAnIntegerOnlyOneIsConnected) {
    // The state counts as connected only when it reads as the integer 1. Leading spaces are
    // accepted (" 1"), while "", "abc" and "2" are not connected.
    const std::pair<const char*, bool> cases[] = {{"1", true},    {"0", false}, {"", false},
                                                  {"abc", false}, {"2", false}, {" 1", true}};
    for (const auto& [text, connected] : cases) EXPECT_EQ(store::isConnected(text), connected) << text;
}

// readAllRecords returns every row in insertion order with rising ids, whatever its style or
// state.
TEST_F(RecordsStore, AllRowsOldestFirstAndOnlyTheTextZeroIsMissed) {
    const std::string injected = "x'); drop table t_records; --";
    // Only the exact text "0" counts as missed. A NULL state, "abc", "1", and the reminder with
    // "1" are all left out of readMissedRecords.
    insert({{"connected", "1", "1", "call"},
            {"missed", "2", "0", "call"},
            {"no state", "3", std::nullopt, "call"},
            {"reminder", "4", "1", "remind"},
            {injected.c_str(), "5", "abc", "call"},
            {"missed again", "6", "0", "call"}});
    const auto all = store::readAllRecords();
    EXPECT_EQ(names(all),
              (std::vector<std::string>{"connected", "missed", "no state", "reminder", injected, "missed again"}));
    EXPECT_EQ(all[3].style, "remind");
    EXPECT_EQ(all[3].code, "8001");
    EXPECT_EQ(all[2].callState, "") << "NULL reads as empty";
    EXPECT_LT(all[0].id, all[1].id);

    const auto missed = store::readMissedRecords();
    EXPECT_EQ(names(missed), (std::vector<std::string>{"missed", "missed again"}));
    EXPECT_EQ(missed[0].id, all[1].id) << "the missed list knows its rows' ids";
}

TEST_F(RecordsStore, DeleteRemovesExactlyThatIdAndDropRemovesTheTable) {
    insert({{"a", "1", "0", "call"}, {"b", "2", "0", "call"}, {"c", "3", "1", "call"}});
    const auto before = store::readAllRecords();
    ASSERT_TRUE(store::deleteRecord(before[1].id));
    EXPECT_EQ(names(store::readAllRecords()), (std::vector<std::string>{"a", "c"}));
    // Deleting an id that matches no row still returns true and changes nothing.
    EXPECT_TRUE(store::deleteRecord(9999)) << "no such row: nothing to delete, still a success";
    EXPECT_EQ(store::readAllRecords().size(), 2u);

    // After the table is dropped, every read gives an empty result instead of failing, while a
    // delete returns false.
    ASSERT_TRUE(store::dropRecords());
    EXPECT_TRUE(store::readAllRecords().empty()) << "a missing table reads as an empty list";
    EXPECT_TRUE(store::readMissedRecords().empty());
    EXPECT_TRUE(store::readHistory("1").rows.empty());
    EXPECT_FALSE(store::deleteRecord(before[0].id)) << "no table: the delete fails";
}

TEST_F(RecordsStore, HistoryOfOneNumberWithTheNewestRowsCarrier) {
    // Three rows, two with number 138: the one at 08:00 is connected and has a carrier, and the
    // last one, at 10:00, is missed with a NULL operator.
    insert({{"a", "138", "1", "call", "中国移动", "08:00"},
            {"b", "139", "0", "call", "中国电信", "09:00"},
            {"c", "138", "0", "call", std::nullopt, "10:00"}});
    // Rows come in time order, and each row's state is its callState.
    auto history = store::readHistory("138");
    ASSERT_EQ(history.rows.size(), 2u);
    EXPECT_EQ(history.rows[0].time, "08:00");
    EXPECT_EQ(history.rows[1].state, "0");
    // The carrier comes from the last row of the number. A NULL operator gives an empty string; a
    // number with no rows gives nullopt.
    EXPECT_EQ(history.newestOperator, std::optional<std::string>("")) << "the newest is incoming: no carrier";
    EXPECT_EQ(store::readHistory("139").newestOperator, std::optional<std::string>("中国电信"));
    EXPECT_EQ(store::readHistory("137").newestOperator, std::nullopt);
    EXPECT_TRUE(store::readHistory("138' or '1'='1").rows.empty()) << "the number is bound, not written in";
}

TEST_F(RecordsStore, AFileThatIsNotADatabaseReadsEmptyAndIsLeftAlone) {
    // A text file in place of the database: every read is empty, delete and drop return false, a
    // log line is written, and the file keeps its bytes unchanged.
    const std::string junk = "this is not a database, just text\n";
    { std::ofstream(store::databasePath()) << junk; }
    testsupport::LogCapture log;
    EXPECT_TRUE(store::readAllRecords().empty());
    EXPECT_TRUE(store::readMissedRecords().empty());
    EXPECT_TRUE(store::readHistory("1").rows.empty());
    EXPECT_FALSE(store::deleteRecord(1));
    EXPECT_FALSE(store::dropRecords());
    EXPECT_FALSE(log.lines().empty()) << "a diagnostic line says why";
    std::ifstream in(store::databasePath());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), junk);
}
