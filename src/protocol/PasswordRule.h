#pragma once
// The length rule of a new password, the same for the app's forms and the account server: 6 to 12 characters,
// counted as Unicode characters of the UTF-8 text (an emoji is one, whatever its encoding's length); and the codes
// the server answers a refused password with.

#include <cstddef>
#include <string_view>

namespace password_rule {

inline constexpr std::size_t kShortest = 6;
inline constexpr std::size_t kLongest = 12;

// The result codes of a refused password request; the app's request client answers each with a message only.
inline constexpr int kOldPasswordWrong = 123;  // "/kdwchangepwd": the old password is not the account's
inline constexpr int kPasswordRefused = 124;   // the new password breaks the length rule

// The characters of a UTF-8 text: every byte that does not continue a character starts one.
std::size_t characters(std::string_view utf8);

bool lengthAcceptable(std::string_view password);

}  // namespace password_rule
