#pragma once
// Text functions shared by the dial pad, the SIP wrapper and the contact screens.

#include <string>
#include <string_view>

namespace text {

// Cleans a phone number of separators: blanks, "-", the country prefix "+86" wherever it stands, and punctuation
// (one character at a time, the prefix looked for again after each removal). Digits, letters and every character
// outside the punctuation set stay.
std::string RemoveSpecialCharacter(std::string_view number);

// A name's Latin transcription in capitals: Mandarin to pinyin, tone marks stripped, upper case
// ("张三" -> "ZHANG SAN").
std::string transform(std::string_view name);

// Lower-case hexadecimal MD5 of the UTF-8 bytes, up to the first NUL.
std::string returnMD5String(std::string_view text);

}  // namespace text
