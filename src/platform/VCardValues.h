#pragma once
// The values of vCard content lines: their transfer encodings (quoted-printable, base64), legacy charsets (through
// ICU: GBK, GB18030, Big5...) and the backslash escapes of text values.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/VCardSyntax.h"

namespace platform::vcard {

std::string encodeBase64(std::string_view bytes);
// Skips blanks and anything else outside the alphabet, which phones leave in folded photo data.
std::string decodeBase64(std::string_view text);
// "=XX" escapes decoded; an "=" that starts no escape stays as it is.
std::string decodeQuotedPrintable(std::string_view text);

bool isUtf8(std::string_view bytes);
// The text with each byte that is not part of a UTF-8 character replaced by U+FFFD.
std::string validUtf8(std::string_view bytes);
// The bytes in `charset` (UTF-8 when empty) as UTF-8; nothing when the charset is unknown or the bytes are not
// valid in it.
std::optional<std::string> toUtf8(std::string_view bytes, std::string_view charset);

// A line's value as UTF-8 text, its transfer encoding and charset undone (escapes are not); nothing when that fails.
std::optional<std::string> decodedText(const ContentLine& line);
// Whether the value is binary data (ENCODING=B or BASE64) rather than text.
bool isBinary(const ContentLine& line);

// Text escapes: "\\", "\,", "\;" and "\n" for a line break (CR LF and a lone CR are written as line breaks too).
// What is escaped is written as UTF-8: bytes that are not become U+FFFD.
std::string escape(std::string_view text);
std::string unescape(std::string_view text);
// The parts of a structured value (N), split at unescaped ";" and unescaped.
std::vector<std::string> components(std::string_view value);

}  // namespace platform::vcard
