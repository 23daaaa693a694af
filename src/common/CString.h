#pragma once
// C texts for the SIP engine, which keeps plain NUL-terminated strings.

#include <optional>
#include <string_view>

namespace text {

// A fresh heap copy of the text's UTF-8 bytes with a terminating NUL, to be released with freeCString.
// No text gives a null pointer; the empty text gives one shared empty C text that belongs to nobody.
char* cStringFromNSString(std::optional<std::string_view> text);

// Releases a text made by cStringFromNSString; null and the shared empty text are left alone.
void freeCString(char* text);

}  // namespace text
