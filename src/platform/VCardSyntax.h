#pragma once
// The text layer of a vCard file: its bytes as text (byte-order marks, UTF-16), its physical lines joined into
// logical content lines (folding, quoted-printable soft breaks, any of CR LF, CR CR LF, lone CR or LF as line end),
// the parts of a content line, and a logical line written back folded so that reading it again gives that very line.
//
// The reader and the writer share one rule for where a quoted-printable value starts, so a fold the writer makes is
// always undone by the reader: a line whose value is quoted-printable is folded with soft breaks ("=" at the end) and
// never inside an "=XX" escape, any other line with a CR LF and a blank, and neither inside a UTF-8 character.

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform::vcard {

// A logical line or a card larger than this is not read (and not written): a damaged file cannot make the reader
// or the writer hold unbounded text for one card.
inline constexpr std::size_t kMaxLineBytes = 8u << 20;
inline constexpr std::size_t kMaxCardBytes = 16u << 20;

// The file's bytes as UTF-8 text: a UTF-8 byte-order mark is dropped, UTF-16 (LE or BE, with its mark) is converted;
// anything else is taken as it is. Each piece of UTF-16 that cannot be converted becomes U+FFFD and adds a problem.
std::string decodeFile(std::string_view bytes, std::vector<std::string>& problems);

struct LogicalLine {
    std::string text;
    std::size_t number = 0;  // its first physical line, counted from 1
};

// Empty lines are skipped; a line starting with a blank continues the one before it (its first blank removed),
// and a quoted-printable line ending in "=" continues with the next line unless that one is a card's BEGIN or END.
std::vector<LogicalLine> logicalLines(std::string_view text);

enum class Boundary { None, Begin, End };
// "BEGIN:VCARD" or "END:VCARD" in any case, with blanks allowed around its name and value.
Boundary boundaryOf(std::string_view line);

// The head of a content line ("item1.TEL;TYPE=CELL"), parsed; the value stays as written.
struct ContentLine {
    std::string group;            // "item1" of "item1.TEL"
    std::string name;             // upper case
    std::set<std::string> types;  // upper case, from TYPE= and the bare parameters of version 2.1
    std::string encoding;         // upper case: "B", "BASE64", "QUOTED-PRINTABLE" or empty
    std::string charset;          // as written, without quotes; empty when not given
    std::string valueType;        // VALUE=, upper case
    std::string value;            // raw: still encoded and escaped
};

// Where the value starts: after the first ":" outside a quoted parameter value; npos when there is none.
std::size_t valueStart(std::string_view line);
// Nothing usable (the line has no ":" or no name) gives an empty name.
ContentLine parseContentLine(std::string_view line);
bool isQuotedPrintable(std::string_view line);

// Whether `line` reads back as itself once written: not empty, no CR or LF, no blank first, not a card boundary.
bool isWritable(std::string_view line);
// The line made writable: CR and LF removed, leading blanks removed; empty when nothing is left or it is a boundary.
std::string writable(std::string_view line);

// Appends a writable logical line, folded to lines of at most 75 octets, each ended by CR LF.
void appendLine(std::string& out, std::string_view line);

}  // namespace platform::vcard
