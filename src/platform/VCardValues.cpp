/*
 * Decodes and encodes property values: base64 and quoted-printable transfer encodings, charset
 * conversion to UTF-8 through ICU, UTF-8 checks, and the backslash escapes of text values.
 * decodedText ties the reading side together: it first undoes the line's ENCODING, then converts
 * the bytes from its CHARSET, giving nullopt when they are not valid there. components splits a
 * structured value at unescaped ";" and unescapes each part. escape and encodeBase64 make values
 * for writing.
 */
#include "platform/VCardValues.h"

#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <array>
#include <cstdint>
#include <memory>

namespace platform::vcard {
namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives -1 for anything that is not a hex digit, which makes decodeQuotedPrintable keep the "=" as
// written.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Case-insensitive, ignoring every "-" and "_", so "utf-8", "UTF_8" and "Utf8" all match.
bool isUtf8Name(std::string_view charset) {
    std::string name;
    for (const char c : charset)
        if (c != '-' && c != '_') name.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
    return name == "UTF8";
}

}  // namespace

// Standard alphabet with "=" padding and no line breaks: "M" gives "TQ==", "Ma" gives "TWE=".
std::string encodeBase64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t n = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
        for (int shift : {18, 12, 6, 0}) out.push_back(kBase64[(n >> shift) & 63]);
    }
    if (i < bytes.size()) {
        uint32_t n = uint8_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= uint8_t(bytes[i + 1]) << 8;
        out.push_back(kBase64[(n >> 18) & 63]);
        out.push_back(kBase64[(n >> 12) & 63]);
        out.push_back(i + 1 < bytes.size() ? kBase64[(n >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

// Skips any byte outside the alphabet, such as blanks or line ends, stops at the first "=", and
// drops leftover bits short of a full byte. For example "TQ==" gives 12 bits: one byte 0x4D, with
// 4 bits dropped.
std::string decodeBase64(std::string_view text) {
    // Byte-to-value table, -1 for bytes outside the alphabet, built once on first use.
    static const auto value = [] {
        std::array<int, 256> v{};
        v.fill(-1);
        for (int i = 0; i < 64; ++i) v[uint8_t(kBase64[i])] = i;
        return v;
    }();
    std::string out;
    out.reserve(text.size() * 3 / 4);
    uint32_t buffer = 0;
    int bits = 0;
    for (const char c : text) {
        if (c == '=') break;
        const int v = value[uint8_t(c)];
        if (v < 0) continue;
        buffer = (buffer << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

std::string decodeQuotedPrintable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // An "=" becomes a byte only when two hex digits follow it inside the text. "=C3=A9" gives
        // bytes C3 A9, while "=ZZ", or an "=" in one of the last two places, stays as written.
        if (text[i] == '=' && i + 2 < text.size()) {
            const int high = hexDigit(text[i + 1]), low = hexDigit(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

namespace {

// The length of the UTF-8 character at `i`; 0 when the bytes there are not one.
size_t utf8Length(std::string_view s, size_t i) {
    const uint8_t c = uint8_t(s[i]);
    if (c < 0x80) return 1;
    size_t len;
    uint32_t cp;
    if ((c >> 5) == 0x6)
        len = 2, cp = c & 0x1F;
    else if ((c >> 4) == 0xE)
        len = 3, cp = c & 0x0F;
    else if ((c >> 3) == 0x1E)
        len = 4, cp = c & 0x07;
    else
        return 0;
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        const uint8_t next = uint8_t(s[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (next & 0x3F);
    }
    // Smallest code point for each length, so overlong forms such as C0 80 for U+0000 are
    // rejected, as are values above U+10FFFF and surrogates.
    static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

}  // namespace

bool isUtf8(std::string_view s) {
    for (size_t i = 0, len; i < s.size(); i += len)
        if ((len = utf8Length(s, i)) == 0) return false;
    return true;
}

// Each byte that does not start a valid character becomes U+FFFD on its own, so E2 82 41 gives two
// replacements followed by "A".
std::string validUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        if (const size_t len = utf8Length(s, i)) {
            out.append(s.substr(i, len));
            i += len;
        } else {
            out.append("\xEF\xBF\xBD");
            ++i;
        }
    }
    return out;
}

// No charset, or a UTF-8 name, means the bytes must already be valid UTF-8. Otherwise ICU opens a
// converter by that name, and an unknown name or any byte not valid in that charset gives nullopt.
std::optional<std::string> toUtf8(std::string_view bytes, std::string_view charset) {
    if (charset.empty() || isUtf8Name(charset)) {
        if (!isUtf8(bytes)) return std::nullopt;
        return std::string(bytes);
    }
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(std::string(charset).c_str(), &status),
                                                                       &ucnv_close);
    if (U_FAILURE(status) || !converter) return std::nullopt;
    // Stop at the first byte that is not valid in the charset instead of putting a substitute in its place.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    const icu::UnicodeString text(bytes.data(), static_cast<int32_t>(bytes.size()), converter.get(), status);
    if (U_FAILURE(status) || text.isBogus()) return std::nullopt;
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::optional<std::string> decodedText(const ContentLine& line) {
    // Quoted-printable is checked first, and base64 is "B" or "BASE64". Any other encoding leaves
    // the value as written for the charset step.
    if (line.encoding == "QUOTED-PRINTABLE") return toUtf8(decodeQuotedPrintable(line.value), line.charset);
    if (isBinary(line)) return toUtf8(decodeBase64(line.value), line.charset);
    return toUtf8(line.value, line.charset);
}

bool isBinary(const ContentLine& line) {
    return line.encoding == "B" || line.encoding == "BASE64";
}

// Invalid UTF-8 is replaced first. CR LF, a lone CR and LF all become "\n", e.g. "a;b\r\nc" gives
// "a\;b\nc"; ":" is not escaped.
std::string escape(std::string_view bytes) {
    const std::string text = validUtf8(bytes);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        switch (text[i]) {
            case '\\': out += "\\\\"; break;
            case ',': out += "\\,"; break;
            case ';': out += "\\;"; break;
            case '\n': out += "\\n"; break;
            case '\r':
                if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
                out += "\\n";
                break;
            default: out.push_back(text[i]);
        }
    }
    return out;
}

// A backslash takes the next byte: "\n" and "\N" give a line feed, and any other byte stands for
// itself. A backslash as the last byte is kept.
std::string unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            out.push_back(next == 'n' || next == 'N' ? '\n' : next);
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Splits at each ";" not preceded by a backslash and unescapes each part: "Doe;John\;Jr;;" gives
// "Doe", "John;Jr", "" and "". An empty value gives one empty part.
std::vector<std::string> components(std::string_view value) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i <= value.size(); ++i) {
        // Skips the escaped byte so "\;" does not split; a backslash as the last byte is not taken
        // as an escape.
        if (i + 1 < value.size() && value[i] == '\\') {
            ++i;
            continue;
        }
        if (i == value.size() || value[i] == ';') {
            parts.push_back(unescape(value.substr(start, i - start)));
            start = i + 1;
        }
    }
    return parts;
}

}  // namespace platform::vcard
