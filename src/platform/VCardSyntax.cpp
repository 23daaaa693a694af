/*
 * Turns a file's bytes into logical content lines, and writes such lines back folded. Reading runs
 * decodeFile, then physicalLines splits the text at line ends, then logicalLines joins blank-led
 * continuations and quoted-printable soft breaks. While a line grows, ValueFinder learns from its
 * head alone whether its value is quoted-printable. parseContentLine and parseHead then split a
 * line into group, name, parameters and raw value. Writing runs writable or isWritable, then
 * appendLine, which cuts a line into tokenLength pieces so no piece ends inside a UTF-8 character
 * or an "=XX" escape. Both directions find the value start with the same quote-aware ":" scan and
 * check pieces with boundaryOf, so a written fold reads back as the same line.
 */
#include "platform/VCardSyntax.h"

#include <algorithm>
#include <cstdint>

namespace platform::vcard {
namespace {

// Space and tab are the only blanks; trimmed and logicalLines both use this set.
constexpr std::string_view kBlanks = " \t";

// ASCII-only upper case: bytes outside a to z, UTF-8 included, pass unchanged, so names compare
// the same in every locale.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string_view trimmed(std::string_view s) {
    const size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// Drops every double quote, not only a surrounding pair: "\"UTF-8\"" becomes "UTF-8".
std::string unquoted(std::string_view s) {
    std::string out(s);
    out.erase(std::remove(out.begin(), out.end(), '"'), out.end());
    return out;
}

// Encodes one code point in 1 to 4 bytes, e.g. U+00E9 gives C3 A9. fromUtf16, the only caller,
// passes values up to U+10FFFF and turns lone surrogates into U+FFFD first.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Reads 2-byte units in the given order. A high surrogate followed by a low one becomes one code
// point, e.g. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. Any other surrogate, and a
// last odd byte, become U+FFFD and are counted into a single problem.
std::string fromUtf16(std::string_view bytes, bool littleEndian, std::vector<std::string>& problems) {
    const auto unit = [&](size_t i) -> uint32_t {
        const uint32_t a = uint8_t(bytes[i]), b = uint8_t(bytes[i + 1]);
        return littleEndian ? a | (b << 8) : (a << 8) | b;
    };
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    size_t unreadable = 0;
    size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const uint32_t u = unit(i);
        // i + 3 < size makes sure both bytes of the low unit exist; a high surrogate as the last
        // unit falls through to U+FFFD.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            const uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        if (u >= 0xD800 && u <= 0xDFFF) {
            ++unreadable;
            appendUtf8(out, 0xFFFD);
            continue;
        }
        appendUtf8(out, u);
    }
    if (i < bytes.size()) {  // an odd byte at the end
        ++unreadable;
        appendUtf8(out, 0xFFFD);
    }
    if (unreadable > 0) problems.push_back(std::to_string(unreadable) + " pieces of the UTF-16 text could not be read");
    return out;
}

// Splits at line ends and does not keep them. A final line end adds no empty line, but two line
// ends in a row leave an empty view between them, e.g. "a\n\nb" gives "a", "", "b".
std::vector<std::string_view> physicalLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // One line end: CR LF, CR CR LF (a CR LF file passed through a converter once more), a lone CR or LF.
        if (text[end] == '\r') {
            while (end < text.size() && text[end] == '\r') ++end;
            // After any run of CRs at most one LF is taken, so "\r\r\n" is one line end while
            // "\n\n" stays two.
            if (end < text.size() && text[end] == '\n') ++end;
        } else {
            ++end;
        }
        start = end;
    }
    return lines;
}

// Finds the value's start in a logical line that grows piece by piece, scanning each byte once.
class ValueFinder {
public:
    // Call this with the same logical line each time as it grows. Scanning resumes at scanned_ and
    // stops for good once the value's ":" is found. From then on the answer is fixed from the head
    // alone, so later appends to the value cannot change it.
    bool quotedPrintable(std::string_view line) {
        for (; start_ == std::string_view::npos && scanned_ < line.size(); ++scanned_) {
            if (line[scanned_] == '"') {
                quoted_ = !quoted_;
            } else if (line[scanned_] == ':' && !quoted_) {
                start_ = scanned_ + 1;
                quotedPrintable_ = isQuotedPrintable(line.substr(0, start_));
            }
        }
        return quotedPrintable_;
    }

private:
    // Bytes already examined; they are never scanned again.
    size_t scanned_ = 0;
    // Inside a quoted parameter value, where a ":" does not start the value, just as in
    // valueStart.
    bool quoted_ = false;
    size_t start_ = std::string_view::npos;
    bool quotedPrintable_ = false;
};

// Splits the head at every ";"; the first part, always present, is the name with an optional
// "group." before it. A parameter without "=" counts as a TYPE value, the way version 2.1 writes
// them. For example "item1.TEL;CELL;ENCODING=QUOTED-PRINTABLE" gives group "item1", name "TEL",
// types {"CELL"} and encoding "QUOTED-PRINTABLE".
void parseHead(std::string_view head, ContentLine& out) {
    std::vector<std::string_view> params;
    size_t start = 0;
    for (size_t i = 0; i <= head.size(); ++i) {
        if (i == head.size() || head[i] == ';') {
            params.push_back(head.substr(start, i - start));
            start = i + 1;
        }
    }
    std::string_view name = params.front();
    if (const size_t dot = name.find('.'); dot != std::string_view::npos) {
        out.group = std::string(name.substr(0, dot));
        name = name.substr(dot + 1);
    }
    out.name = upper(name);
    for (size_t p = 1; p < params.size(); ++p) {
        const std::string_view param = params[p];
        const size_t eq = param.find('=');
        const std::string key = upper(trimmed(eq == std::string_view::npos ? "TYPE" : param.substr(0, eq)));
        const std::string_view values = eq == std::string_view::npos ? param : param.substr(eq + 1);
        if (key == "ENCODING") {
            out.encoding = upper(unquoted(trimmed(values)));
        } else if (key == "CHARSET") {
            out.charset = unquoted(trimmed(values));
        } else if (key == "VALUE") {
            out.valueType = upper(unquoted(trimmed(values)));
        } else if (key == "TYPE") {
            size_t vs = 0;
            for (size_t i = 0; i <= values.size(); ++i) {
                if (i < values.size() && values[i] != ',') continue;
                const std::string type = upper(unquoted(trimmed(values.substr(vs, i - vs))));
                // A bare "QUOTED-PRINTABLE" or "BASE64" among the types is the 2.1 way of giving
                // the encoding, as in "NOTE;QUOTED-PRINTABLE:", not a type. Empty items from ",,"
                // are dropped.
                if (type == "QUOTED-PRINTABLE" || type == "BASE64")
                    out.encoding = type;
                else if (!type.empty())
                    out.types.insert(type);
                vs = i + 1;
            }
        }
    }
}

// One piece that a fold must not split: a UTF-8 character, a quoted-printable escape, or else a single byte.
size_t tokenLength(std::string_view s, size_t p, bool quotedPrintableValue) {
    const uint8_t c = uint8_t(s[p]);
    // In a quoted-printable value an "=" takes itself and the next two bytes, fewer at the line's
    // end, so an escape is never split.
    if (quotedPrintableValue && c == '=') return std::min<size_t>(3, s.size() - p);
    // The lead byte gives the length: 110xxxxx is 2, 1110xxxx is 3, 11110xxx is 4. A stray or
    // invalid byte, a sequence cut short, or one with a wrong continuation byte counts as one
    // byte, so the fold still moves forward.
    const size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (p + len > s.size()) return 1;
    for (size_t k = 1; k < len; ++k)
        if ((uint8_t(s[p + k]) & 0xC0) != 0x80) return 1;
    return len;
}

}  // namespace

std::string decodeFile(std::string_view bytes, std::vector<std::string>& problems) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return std::string(bytes.substr(3));
    // FF FE marks little-endian and FE FF big-endian; the mark is dropped before conversion.
    if (bytes.substr(0, 2) == "\xFF\xFE") return fromUtf16(bytes.substr(2), true, problems);
    if (bytes.substr(0, 2) == "\xFE\xFF") return fromUtf16(bytes.substr(2), false, problems);
    return std::string(bytes);
}

// Each logical line starts at a physical line with something besides blanks; its number is i after
// the increment, so counting starts at 1. A physical line joins the one before it in one of two
// ways. It is a soft break when the piece just read ends in "=", the growing line's value is
// quoted-printable and the next line is neither BEGIN nor END. It is a fold when the next line
// starts with a blank.
std::vector<LogicalLine> logicalLines(std::string_view text) {
    const auto physical = physicalLines(text);
    std::vector<LogicalLine> lines;
    size_t i = 0;
    while (i < physical.size()) {
        const std::string_view first = physical[i++];
        // Blanks at the start of a line that has nothing to continue (the file's first, or one after an empty line)
        // are not part of it.
        const size_t lead = first.find_first_not_of(kBlanks);
        // Empty and blank-only lines are skipped, so they end any fold and start nothing.
        if (lead == std::string_view::npos) continue;
        LogicalLine line{std::string(first.substr(lead)), i};
        ValueFinder finder;
        std::string_view piece = first;
        while (i < physical.size()) {
            const std::string_view next = physical[i];
            // piece is the physical line appended last, so only an "=" at the end of that physical
            // line counts. This test runs before the blank test, so a line after a soft break
            // keeps its leading blank.
            if (!piece.empty() && piece.back() == '=' && finder.quotedPrintable(line.text) &&
                boundaryOf(next) == Boundary::None) {
                // Drops only the "=" that marked the break; the next line is appended whole,
                // leading blanks included.
                line.text.pop_back();  // a soft break
                line.text.append(next);
            } else if (!next.empty() && (next[0] == ' ' || next[0] == '\t')) {
                // Only the one blank that marks the fold is removed.
                line.text.append(next.substr(1));
            } else {
                break;
            }
            piece = next;
            ++i;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// Uses the first ":" whether or not it is quoted. For example " end : vcard " is End, while
// "END:VCARD2" and "X-END:VCARD" are None.
Boundary boundaryOf(std::string_view line) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || upper(trimmed(line.substr(colon + 1))) != "VCARD") return Boundary::None;
    const std::string name = upper(trimmed(line.substr(0, colon)));
    if (name == "BEGIN") return Boundary::Begin;
    if (name == "END") return Boundary::End;
    return Boundary::None;
}

// Example: for "NOTE;X-A=\"a:b\":c" this gives the position of "c", because the ":" inside the
// quotes is skipped. An unclosed quote gives npos.
size_t valueStart(std::string_view line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return i + 1;
    }
    return std::string_view::npos;
}

ContentLine parseContentLine(std::string_view line) {
    ContentLine out;
    const size_t start = valueStart(line);
    // start == 1 means the line begins with ":", a value without a name; like a line with no ":",
    // it gives an empty ContentLine.
    if (start == std::string_view::npos || start == 1) return out;
    // start - 1 is the ":" itself, which is left out of the head.
    parseHead(line.substr(0, start - 1), out);
    out.value = std::string(line.substr(start));
    return out;
}

// Decided only from the head's parameters. ValueFinder and appendLine decide through this same
// function, which keeps the reader's and the writer's soft breaks in agreement.
bool isQuotedPrintable(std::string_view line) {
    const size_t start = valueStart(line);
    if (start == std::string_view::npos || start == 1) return false;
    ContentLine head;
    parseHead(line.substr(0, start - 1), head);
    return head.encoding == "QUOTED-PRINTABLE";
}

// A line that passes this test comes back from writable unchanged.
bool isWritable(std::string_view line) {
    return !line.empty() && line[0] != ' ' && line[0] != '\t' && line.find_first_of("\r\n") == std::string_view::npos &&
           boundaryOf(line) == Boundary::None;
}

// Leading blanks are dropped only while nothing has been kept yet, so blanks after the first other
// byte stay: " \tNOTE:a\r\nb" gives "NOTE:ab".
std::string writable(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (const char c : line)
        if (c != '\r' && c != '\n' && !(out.empty() && (c == ' ' || c == '\t'))) out.push_back(c);
    if (boundaryOf(out) != Boundary::None) out.clear();
    return out;
}

// Cuts the line into pieces token by token. The first piece gets 75 columns, a blank-led
// continuation 74 after its blank, and a piece inside a quoted-printable value 74 so that its "="
// fits. A 100-byte ASCII line that is not quoted-printable becomes 75 bytes, CR LF, a blank and 25
// bytes. A piece always takes at least one token, so a token wider than the room left still goes
// out.
void appendLine(std::string& out, std::string_view line) {
    constexpr size_t kWidth = 75;
    const size_t start = valueStart(line);
    const bool quotedPrintable = start != std::string_view::npos && isQuotedPrintable(line);

    struct Piece {
        size_t begin, end;
        bool soft;  // follows a soft break; otherwise the first piece or a blank continuation
    };
    // The first piece starts empty at 0; a new piece begins only once the current one holds a
    // token.
    std::vector<Piece> pieces{{0, 0, false}};
    size_t column = 0;
    for (size_t p = 0; p < line.size();) {
        // Bytes of the head are folded with a blank even on a quoted-printable line, because the
        // reader takes soft breaks only after it has found the value's start.
        const bool inValue = quotedPrintable && p >= start;
        const size_t len = tokenLength(line, p, inValue);
        // In a quoted-printable value one column stays free for the "=" of a soft break.
        if (pieces.back().end > pieces.back().begin && column + len + (inValue ? 1 : 0) > kWidth) {
            pieces.push_back({p, p, inValue});
            // A blank-led piece starts at column 1, because its blank counts toward the width.
            column = inValue ? 0 : 1;
        }
        pieces.back().end = p + len;
        column += len;
        p += len;
    }
    // A last piece after a soft break that reads as a card's END (or BEGIN) would not be joined back: it takes the
    // value's tokens before it until it no longer does, or else follows a blank instead.
    while (pieces.size() > 1 && pieces.back().soft &&
           boundaryOf(line.substr(pieces.back().begin, pieces.back().end - pieces.back().begin)) != Boundary::None) {
        // Moves the last value token of the piece before to the front of the last piece. For
        // example, a piece "END:VCARD" after "...=41" becomes "=41END:VCARD", whose name no longer
        // reads as END. Tokens are measured as quoted-printable, so an escape moves whole.
        Piece& before = pieces[pieces.size() - 2];
        const size_t first = std::max(before.begin, start);
        if (first >= before.end) {
            pieces.back().soft = false;  // the piece before ends with the ":" of the head
            break;
        }
        size_t last = first;
        // last ends at the start of the final token between first and before.end.
        for (size_t p = first; p < before.end; p += tokenLength(line, p, true)) last = p;
        before.end = last;
        pieces.back().begin = last;
        // A piece left empty is removed, so the next round compares against the piece before it.
        if (before.begin == before.end) pieces.erase(pieces.end() - 2);
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) out.append(pieces[i].soft ? "=\r\n" : "\r\n ");
        out.append(line.substr(pieces[i].begin, pieces[i].end - pieces[i].begin));
    }
    // A value that itself ends in "=" gets a soft break into an empty line, so that its own "=" stays.
    if (quotedPrintable && !line.empty() && line.back() == '=') out.append("=\r\n");
    out.append("\r\n");
}

}  // namespace platform::vcard
