/*
 * Tests the layout scale factors and the keyboard lift. ScreenSize overrides the screen width and
 * height settings for its lifetime, and forgetFactors clears the stored factors so each case
 * starts with none. Building a LaunchViewController stores factors only for the known sizes, while
 * layout::scaleX and scaleY still give the ratio against 375×667 when nothing is stored.
 * keyboardLiftOriginY is checked against fixed, worked numbers.
 */
#include <gtest/gtest.h>

#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "screens/LaunchViewController.h"
#include "screens/Layout.h"

using platform::Setting;
using platform::Settings;

namespace {

struct ScreenSize {
    // The sizes are written into Settings as strings, and the destructor's reload discards them
    // again.
    ScreenSize(int w, int h) {
        Settings::set(Setting::ScreenWidth, std::to_string(w));
        Settings::set(Setting::ScreenHeight, std::to_string(h));
    }
    // These objects are nested in block scopes so that each override ends before the next one
    // begins.
    ~ScreenSize() { Settings::reload(); }
};

void forgetFactors() {
    auto& d = platform::UserDefaults::standard();
    d.removeObjectForKey(layout::kScaleXKey);
    d.removeObjectForKey(layout::kScaleYKey);
}

}  // namespace

TEST(ScaleFactors, LaunchScreenWritesTheKnownSizes) {
    struct Case {
        int w, h;
        const char* x;
        const char* y;
    };
    // The factors are stored as strings with six decimals, except "1" for 375×667. For example,
    // 320/375 = 0.853333, 568/667 ≈ 0.851574 and 480/667 ≈ 0.719640.
    for (const Case& c : {Case{375, 667, "1", "1"}, Case{320, 568, "0.853333", "0.851574"},
                          Case{320, 480, "0.853333", "0.719640"}, Case{414, 736, "1.104000", "1.103448"}}) {
        forgetFactors();
        ScreenSize size(c.w, c.h);
        screens::LaunchViewController launch;
        auto& d = platform::UserDefaults::standard();
        EXPECT_EQ(d.stringForKey(layout::kScaleXKey), c.x) << c.w << "x" << c.h;
        EXPECT_EQ(d.stringForKey(layout::kScaleYKey), c.y) << c.w << "x" << c.h;
        // Only scaleX is read back here, and it is compared at float precision.
        EXPECT_FLOAT_EQ(layout::scaleX(), std::stof(c.x));
    }
}

TEST(ScaleFactors, UnknownSizeWritesNothingYetReadersGetAPositiveFactor) {
    forgetFactors();
    {
        ScreenSize size(360, 640);
        screens::LaunchViewController launch;
        EXPECT_TRUE(platform::UserDefaults::standard().objectForKey(layout::kScaleXKey).is_null());
        // Nothing is stored for 360×640, yet readers get 360/375 = 0.96 and 640/667 ≈ 0.9595.
        EXPECT_FLOAT_EQ(layout::scaleX(), 360.0f / 375.0f);
        EXPECT_FLOAT_EQ(layout::scaleY(), 640.0f / 667.0f);
    }
    {
        ScreenSize size(320, 568);
        // A known-size launch stores 0.853333, and the later unknown-size launch must leave that
        // value in place. The stored value can therefore disagree with the current screen.
        screens::LaunchViewController launch;  // an earlier launch's value ...
    }
    ScreenSize size(360, 640);
    screens::LaunchViewController launch;  // ... stays
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(layout::kScaleXKey), "0.853333");
}

TEST(KeyboardLift, MovesTheViewUpByAtLeastTheBarHeight) {
    struct Case {
        double fieldTop;
        float scaleY;
        double viewHeight;
        double originY;
    };
    // With scaleY 1 and a view height of 667, d = fieldTop + 44 - (667 - 216). For example, 500 +
    // 44 - 451 = 93 gives a lift of 93, while a d that truncates to 0 or below falls back to a
    // lift of 44.
    for (const Case& c : {Case{400, 1, 667, -44},    // d = -7: the least lift
                          Case{500, 1, 667, -93},    // d = 93
                          Case{408, 1, 667, -1},     // d = 1: lifted by exactly 1
                          Case{407.9, 1, 667, -44},  // d truncates to 0
                          Case{500, 0.851574f, 568, -185}}) {
        EXPECT_DOUBLE_EQ(layout::keyboardLiftOriginY(c.fieldTop, c.scaleY, c.viewHeight), c.originY)
            << c.fieldTop << " " << c.scaleY;
    }
}
