#pragma once
// The layout scale factors: the screen's size against the 375 x 667 point reference. They are written as texts
// to the user defaults at launch and read back as single-precision numbers wherever a size is computed.

#include <optional>
#include <string>

namespace layout {

inline constexpr const char* kScaleXKey = "autoSizeScaleX";
inline constexpr const char* kScaleYKey = "autoSizeScaleY";

struct ScaleTexts {
    std::string x, y;
};

// The texts written for a screen of width x height points; nothing for a size the app does not know.
std::optional<ScaleTexts> scaleTextsFor(double width, double height);

// The stored factors. A factor never written (or not positive) reads as this screen's size against the
// reference, so every reader gets a positive factor.
float scaleX();
float scaleY();

// A size multiplied by a factor, in single precision as the screens compute it.
inline double sx(double points) {
    return static_cast<double>(static_cast<float>(points) * scaleX());
}
inline double sy(double points) {
    return static_cast<double>(static_cast<float>(points) * scaleY());
}

// Where an account screen's view goes while a field is edited: the view's new origin y (negative: lifted).
// `fieldTop` is the y of the field's frame, `viewHeight` the view's height; 216 points are taken for the keyboard.
double keyboardLiftOriginY(double fieldTop, float scaleY, double viewHeight);

}  // namespace layout
