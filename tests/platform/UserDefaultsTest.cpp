/*
 * Tests platform::UserDefaults, a key-value store kept in a JSON file named at construction. The
 * tests cover absent keys, values that outlast the instance, text read as booleans and numbers,
 * recovery from a truncated file, and writers on many threads. Each test starts from a path that
 * freshFile has just cleared, so earlier runs leave nothing behind. Persistence is always checked
 * by opening a second instance on the same path, never by reading the file itself.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

namespace {

// Builds the path under the test home's defaults-tests directory and removes any file there.
// std::filesystem::remove returns false without throwing when the file does not exist.
std::filesystem::path freshFile(const std::string& name) {
    auto path = testsupport::home() / "defaults-tests" / name;
    std::filesystem::remove(path);
    return path;
}

}  // namespace

// A store with no file must answer every typed getter with its empty value rather than fail.
TEST(UserDefaults, AbsentKeysReadAsFalseEmptyAndZero) {
    platform::UserDefaults defaults(freshFile("absent.json"));
    EXPECT_FALSE(defaults.boolForKey("loginState"));
    EXPECT_EQ(defaults.stringForKey("account"), "");
    EXPECT_EQ(defaults.floatForKey("autoSizeScaleX"), 0.0f);
    EXPECT_TRUE(defaults.objectForKey("LostIcon").is_null());
}

TEST(UserDefaults, ValuesSurviveANewInstanceAndRemovalSticks) {
    const auto file = freshFile("persist.json");
    {
        platform::UserDefaults defaults(file);
        defaults.setString("account", "13800138000");
        defaults.setBool("loginState", true);
        // Stored as text, yet read back below through floatForKey, so the conversion happens at
        // read time.
        defaults.setString("autoSizeScaleX", "0.853333");
        defaults.setString("userName", "张三");
        // Removing a key before synchronize must leave no trace in the file, not just in memory.
        defaults.removeObjectForKey("userName");
        // The scope closes right after this, so the instance is destroyed before the file is
        // reopened.
        EXPECT_TRUE(defaults.synchronize());
    }
    platform::UserDefaults reopened(file);
    EXPECT_EQ(reopened.stringForKey("account"), "13800138000");
    EXPECT_TRUE(reopened.boolForKey("loginState"));
    // Parsing "0.853333" into a float is exact only to a few ULPs, hence EXPECT_FLOAT_EQ.
    EXPECT_FLOAT_EQ(reopened.floatForKey("autoSizeScaleX"), 0.853333f);
    EXPECT_TRUE(reopened.objectForKey("userName").is_null());
}

TEST(UserDefaults, TextsReadAsBooleansAndNumbers) {
    platform::UserDefaults defaults(freshFile("conversions.json"));
    struct Case {
        const char* text;
        bool asBool;
        float asFloat;
    };
    // "YES" reads as true but as 0 when read as a number. "2.5x" gives its leading number 2.5 and
    // reads as true.
    for (const Case& c : {Case{"1", true, 1.0f}, Case{"0", false, 0.0f}, Case{"YES", true, 0.0f},
                          Case{"abc", false, 0.0f}, Case{"", false, 0.0f}, Case{"2.5x", true, 2.5f}}) {
        // The same key is overwritten on every pass, and the streamed text names the failing case.
        defaults.setString("k", c.text);
        EXPECT_EQ(defaults.boolForKey("k"), c.asBool) << c.text;
        EXPECT_FLOAT_EQ(defaults.floatForKey("k"), c.asFloat) << c.text;
    }
}

TEST(UserDefaults, CorruptFileIsSetAsideAndStartsEmpty) {
    const auto file = freshFile("corrupt.json");
    // freshFile only removes the file, so on a first run the directory may not exist yet.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "{\"account\": \"138";  // cut off mid-write by an old crash
    testsupport::LogCapture log;
    platform::UserDefaults defaults(file);
    EXPECT_EQ(defaults.stringForKey("account"), "");
    EXPECT_TRUE(log.contains("用户设置文件损坏"));
    bool asideKept = false;
    // The damaged file is renamed aside with some suffix after "corrupt.json.corrupt-". rfind at
    // position 0 is a prefix test.
    for (auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        asideKept |= entry.path().filename().string().rfind("corrupt.json.corrupt-", 0) == 0;
    EXPECT_TRUE(asideKept);
    defaults.setString("account", "1");
    // A temporary instance sees the value with no synchronize call, so setString alone reaches the
    // file.
    EXPECT_EQ(platform::UserDefaults(file).stringForKey("account"), "1");
}

// 8 threads × 25 distinct keys give 200 keys, and all of them must be in the file after the joins.
TEST(UserDefaults, WritersOnManyThreadsLoseNothing) {
    const auto file = freshFile("threads.json");
    platform::UserDefaults defaults(file);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) defaults.setString("k" + std::to_string(t) + "_" + std::to_string(i), "v");
        });
    for (auto& t : threads) t.join();
    platform::UserDefaults reopened(file);
    for (int t = 0; t < 8; ++t)
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(reopened.stringForKey("k" + std::to_string(t) + "_" + std::to_string(i)), "v");
}
