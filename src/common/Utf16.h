#pragma once
// Positions in a UTF-8 text counted the way the handset's strings count them: in UTF-16 code units.

#include <cstddef>
#include <optional>
#include <string_view>

namespace text {

// The number of UTF-16 code units of a UTF-8 text (a character beyond the basic plane counts two).
std::size_t utf16Length(std::string_view utf8);

// The byte offset in `utf8` where the UTF-16 position `index` falls; nothing when the text is shorter. A position
// inside a character's surrogate pair moves to the end of that character, so a split never cuts one.
std::optional<std::size_t> utf8Offset(std::string_view utf8, std::size_t index);

}  // namespace text
