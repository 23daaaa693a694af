#pragma once
// The app's named colours; screens use these names, never the numbers.

#include "common/Color.h"

namespace palette {

inline constexpr Color theme = Color::rgb(13, 49, 95);              // bars, tab tint, title bands
inline constexpr Color navigationBar = theme.withAlpha(0.85f);      // navigation bar tint
inline constexpr Color accent = Color::rgb(239, 140, 69);           // prompts, links, switch tints
inline constexpr Color accountBackground = Color::rgb(223, 223, 223);  // account screens and the window
inline constexpr Color dialPadBackground = Color::rgb(223, 223, 223);  // the dial pad, its banner and list
inline constexpr Color gray = Color::rgb(128, 128, 128);               // secondary texts and their buttons
inline constexpr Color lightGray = Color::rgb(170, 170, 170);          // the login fields' caret
inline constexpr Color noticeHighlight = Color::rgb(235, 105, 37);     // the numbers in the forwarded-call notice
inline constexpr Color white = Color::rgb(255, 255, 255);
inline constexpr Color black = Color::rgb(0, 0, 0);

}  // namespace palette
