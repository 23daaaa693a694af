#pragma once
// Texts from outside (a name, a number, a title a server sends) may be of any length, but a screen shows a few
// hundred characters of one at most. Whatever lays a text out takes only its visible part: a start longer than any
// screen of the app can show in full, so an endless text costs the layout no more than a long one.

#include <cstddef>
#include <string_view>

namespace text {

// More characters (UTF-16 code units) than the largest screen can show in the smallest font, wrapped over every line.
inline constexpr std::size_t kMostVisibleCharacters = 8000;

// The start of `utf8` of at most `units` UTF-16 code units, never cutting a character; the whole text when it is
// shorter.
std::string_view visiblePart(std::string_view utf8, std::size_t units = kMostVisibleCharacters);

}  // namespace text
