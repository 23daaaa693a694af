#pragma once
// How deeply a JSON text nests, read from the text alone. Copying, walking or printing a parsed value recurses once
// per level, so a text nested far deeper than anything the server or the push service sends is refused before it is
// parsed.

#include <string_view>

namespace text {

// Replies and push messages nest a few levels; this leaves ample room and keeps every recursion shallow.
inline constexpr int kMaxJsonNesting = 256;

// Whether the brackets and braces outside strings open more than `limit` levels at some point.
bool jsonNestsDeeperThan(std::string_view json, int limit = kMaxJsonNesting);

}  // namespace text
