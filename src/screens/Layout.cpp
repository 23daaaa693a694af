/*
 * Turns the screen size into scale factors against 375 x 667: scaleTextsFor picks texts for four
 * known sizes, scaleX and scaleY read them back with a computed fallback, and keyboardLiftOriginY
 * derives a lifted view origin.
 */
#include "screens/Layout.h"

#include <charconv>

#include "platform/Settings.h"
#include "platform/UserDefaults.h"

namespace layout {
namespace {

// "%f": six decimals, whatever the process's locale.
std::string formatF(double value) {
    char text[64];
    // to_chars ignores the locale, so the decimal point is always a dot; six decimals of these
    // small ratios fit easily in 64 chars.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return std::string(text, result.ptr);
}

float storedOr(const char* key, double screen, double reference) {
    const float stored = platform::UserDefaults::standard().floatForKey(key);
    // A zero or negative stored factor falls through to the computed ratio; a zero screen size
    // gives 1.
    if (stored > 0) return stored;
    return screen > 0 ? static_cast<float>(screen / reference) : 1.0f;
}

}  // namespace

std::optional<ScaleTexts> scaleTextsFor(double width, double height) {
    if (width == 375 && height == 667) return ScaleTexts{"1", "1"};
    // For example, 320/375 is written "0.853333" and 568/667 "0.851574".
    if (width == 320 && height == 568) return ScaleTexts{formatF(320.0 / 375.0), formatF(568.0 / 667.0)};
    if (width == 320 && height == 480) return ScaleTexts{formatF(320.0 / 375.0), formatF(480.0 / 667.0)};
    // 414/375 is 1.104, so the width text is "1.104000".
    if (width == 414 && height == 736) return ScaleTexts{formatF(1.104), formatF(736.0 / 667.0)};
    return std::nullopt;
}

float scaleX() {
    return storedOr(kScaleXKey, platform::Settings::doubleValue(platform::Setting::ScreenWidth), 375.0);
}

float scaleY() {
    return storedOr(kScaleYKey, platform::Settings::doubleValue(platform::Setting::ScreenHeight), 667.0);
}

double keyboardLiftOriginY(double fieldTop, float scaleY, double viewHeight) {
    const float bar = 44.0f * scaleY;
    // The int cast truncates toward zero, so a distance in (0, 1) counts as 0 and takes the bar
    // case.
    const int d = static_cast<int>(fieldTop + static_cast<double>(bar) - (viewHeight - 216.0));
    // Example with scale 1 and a view of 667: a field at 500 gives d = 500 + 44 - 451 = 93 and
    // origin -93; a field at 300 gives d = -107, so the view rises only the bar height, -44.
    return d >= 1 ? -static_cast<double>(d) : -static_cast<double>(bar);
}

}  // namespace layout
