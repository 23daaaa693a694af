/*
 * Tests the Settings store and device facts. A JSON file named by KELANG_SETTINGS overrides the
 * built-in defaults, a KELANG_ environment variable overrides the file, and reload reapplies both.
 * describe masks the signing constant, and the vendor identifier keeps its value across calls.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/Device.h"
#include "platform/Settings.h"
#include "support/TestSupport.h"

using platform::Setting;
using platform::Settings;

TEST(Settings, FileThenEnvironmentOverrideTheBuildDefaults) {
    const auto file = testsupport::home() / "settings-test.json";
    std::ofstream(file) << R"({"hotline": "400-111", "screen_width": 320, "web_site": "http://file"})";
    ::setenv("KELANG_SETTINGS", file.c_str(), 1);
    ::setenv("KELANG_WEB_SITE", "http://env", 1);
    Settings::reload();

    EXPECT_EQ(Settings::value(Setting::Hotline), "400-111");
    EXPECT_EQ(Settings::intValue(Setting::ScreenWidth), 320);
    EXPECT_EQ(Settings::value(Setting::WebSite), "http://env");
    // A key set in neither the file nor the environment keeps its default, here 667.
    EXPECT_EQ(Settings::value(Setting::ScreenHeight), "667");

    ::unsetenv("KELANG_SETTINGS");
    ::unsetenv("KELANG_WEB_SITE");
    Settings::reload();
    // With both variables unset and settings reloaded, the width falls back from 320 to its
    // default of 375.
    EXPECT_EQ(Settings::intValue(Setting::ScreenWidth), 375);
}

TEST(Settings, DescriptionNeverShowsTheSigningConstant) {
    const std::string secret = Settings::value(Setting::SigningConstant);
    ASSERT_EQ(secret.size(), 16u);
    const std::string text = Settings::describe();
    EXPECT_EQ(text.find(secret), std::string::npos);
    EXPECT_NE(text.find("signing_constant=***"), std::string::npos);
}

TEST(Device, VendorIdentifierIsMadeOnceAndKept) {
    const std::string id = platform::device::identifierForVendor();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(platform::device::identifierForVendor(), id);
    EXPECT_FALSE(platform::device::shortVersion().empty());
    EXPECT_EQ(platform::device::systemMajorVersion(), 10);
}
