#pragma once
// Reading and writing contacts as vCard text. Writes vCard 3.0 in UTF-8; reads 3.0 as well as what phones
// export in 2.1 (bare types, quoted-printable names) and 4.0. A damaged file gives the cards that can be read:
// a card cut off before its END line, and lines that are not content lines, are reported and skipped.

#include <string>
#include <string_view>
#include <vector>

#include "platform/Contact.h"

namespace platform::vcard {

struct ParseResult {
    std::vector<Contact> contacts;  // in the file's order
    std::vector<std::string> problems;
};

// A card without UID gets an identifier made from its own text, so reading the same file again gives the same one.
ParseResult parse(std::string_view text);

std::string write(const std::vector<Contact>& contacts);

}  // namespace platform::vcard
