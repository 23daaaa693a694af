#pragma once
// Reading and writing contacts as vCard text. Reads what phones export: 3.0, 4.0 and 2.1 (bare types, CHARSET= in
// legacy charsets, quoted-printable and base64 values), in UTF-8 with or without a byte-order mark or in UTF-16,
// with any line ends. Writes vCard 3.0 in UTF-8; a card read from a file is written back as it was read, except
// for the parts the app changed.
//
// Nothing is dropped without a problem being reported: text outside cards, a card cut off before its END line, a
// card beyond the size bounds (VCardSyntax.h). Lines that are not content lines and text that cannot be decoded
// are reported too but kept, byte for byte, among the card's other properties.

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
ParseResult parse(std::string_view bytes);

// The text of the contacts; writing what `parse` gave, unchanged, and reading it again gives the same contacts, and
// writing those gives the same text. When a card would be larger than the reader takes the text is empty and
// `problem` (when given) says which.
std::string write(const std::vector<Contact>& contacts, std::string* problem = nullptr);

}  // namespace platform::vcard
