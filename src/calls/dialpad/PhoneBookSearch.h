#pragma once
// The phone-book lookup behind the dial pad: every t_book entry whose number begins with the typed number.

#include <string>
#include <vector>

#include "calls/dialpad/SearchModel.h"

namespace calls {

// The entries of the stored account's phone book whose number starts with `prefix` ("*" and "#" are ordinary
// characters), in the order the database yields them. Opens the database for this one search. An empty prefix, a
// database that cannot be opened and a phone book that does not exist yet all give no entries.
std::vector<SearchModel> searchPhoneBook(const std::string& prefix);

}  // namespace calls
