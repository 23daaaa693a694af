#pragma once
// Filling the phone book from the company directory reply ("userInfo": key -> 14 texts per person).

#include <optional>
#include <string_view>

#include "protocol/Json.h"

namespace store {

// Creates t_book in the stored account's database, sets `book`, adds every person's name and mobile number (a
// repeated name or number skips that person only), and records the logged-in person's `userName` and `sort`.
// A reply without a `userInfo` object imports nothing and leaves `book` false, so the import runs again later.
// Malformed people are skipped with a diagnostic line. Runs on the calling thread; returns whether the phone
// book was filled.
//
// `reply` is the reply read without its `userInfo` (see kPeopleMember), `text` the whole reply: the people are read
// from it one at a time as they are stored, so the directory is never held as a JSON value.
bool importDirectory(const std::optional<Json>& reply, std::string_view text);

// The member of the directory reply that holds the people, left out of the reply read as a JSON value.
inline constexpr const char* kPeopleMember = "userInfo";

}  // namespace store
