/*
 * Reads and writes vCard text for contacts. parse decodes the file, splits it into logical lines
 * and cuts them into BEGIN/END cards under size limits; readCard then turns each card into a
 * Contact and records the role of each line. Each contact carries its card's raw lines and an
 * identifier: its UID, or a hash of its lines, made unique by Identifiers. write calls linesOf,
 * which returns the raw lines untouched when nothing changed; otherwise it rebuilds the card from
 * kept original lines plus new lines for the edited fields.
 */
#include "platform/VCard.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "platform/VCardSyntax.h"
#include "platform/VCardValues.h"

namespace platform::vcard {
namespace {

// Only ASCII letters are raised; bytes of other encodings stay as they are.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && upper(s.substr(0, prefix.size())) == upper(prefix);
}

// The first match in this order wins. A number typed both CELL and HOME is mobile, and FAX with
// WORK is a work fax while FAX alone is a home fax.
std::string labelForTypes(const std::set<std::string>& types) {
    const auto has = [&](const char* t) { return types.count(t) > 0; };
    if (has("IPHONE")) return kLabelPhoneNumberiPhone;
    if (has("FAX")) return has("WORK") ? kLabelPhoneNumberWorkFax : kLabelPhoneNumberHomeFax;
    if (has("CELL") || has("MOBILE")) return kLabelPhoneNumberMobile;
    if (has("PAGER")) return kLabelPhoneNumberPager;
    if (has("MAIN")) return kLabelPhoneNumberMain;
    if (has("HOME")) return kLabelHome;
    if (has("WORK")) return kLabelWork;
    return kLabelOther;
}

// Labels a phone gives in an X-ABLabel line: "_$!<Mobile>!$_" for its own ones, the person's text otherwise.
std::string labelFromAbLabel(const std::string& text) {
    // The text must be longer than the 8 marker characters, so the inner part is never empty;
    // "_$!<Mobile>!$_" gives inner "MOBILE". An unknown marked label becomes Other, and text
    // without the markers is returned unchanged.
    if (text.size() > 8 && text.rfind("_$!<", 0) == 0 && text.compare(text.size() - 4, 4, ">!$_") == 0) {
        const std::string inner = upper(text.substr(4, text.size() - 8));
        if (inner == "MOBILE") return kLabelPhoneNumberMobile;
        if (inner == "HOME") return kLabelHome;
        if (inner == "WORK") return kLabelWork;
        if (inner == "MAIN") return kLabelPhoneNumberMain;
        if (inner == "HOMEFAX") return kLabelPhoneNumberHomeFax;
        if (inner == "WORKFAX") return kLabelPhoneNumberWorkFax;
        if (inner == "PAGER") return kLabelPhoneNumberPager;
        if (inner == "IPHONE") return kLabelPhoneNumberiPhone;
        return kLabelOther;
    }
    return text;
}

// The TYPE list written for each label the app knows. nullopt sends the number through a group
// with an X-ABLabel line instead, as linesOf does.
std::optional<std::string> typesForLabel(const std::string& label) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {kLabelPhoneNumberiPhone, "IPHONE,CELL,VOICE"},
        {kLabelPhoneNumberMobile, "CELL,VOICE"},
        {kLabelPhoneNumberMain, "MAIN"},
        {kLabelHome, "HOME,VOICE"},
        {kLabelWork, "WORK,VOICE"},
        {kLabelPhoneNumberHomeFax, "HOME,FAX"},
        {kLabelPhoneNumberWorkFax, "WORK,FAX"},
        {kLabelPhoneNumberPager, "PAGER"},
        {kLabelOther, "VOICE"},
    };
    for (const auto& [known, types] : kTypes)
        if (label == known) return types;
    return std::nullopt;
}

// Returns bytes only from inline data: a value marked binary, or a data: URI whose part before the
// first comma contains ";base64".
std::string photoBytes(const ContentLine& line) {
    if (isBinary(line)) return decodeBase64(line.value);
    if (startsWithNoCase(line.value, "data:")) {
        const size_t comma = line.value.find(',');
        if (comma != std::string::npos && line.value.substr(0, comma).find(";base64") != std::string::npos)
            return decodeBase64(std::string_view(line.value).substr(comma + 1));
    }
    return {};  // a link to a photo elsewhere is not fetched
}

// FNV-1a over the bytes. Each char is cast to uint8_t first, so bytes above 127 hash the same
// whether char is signed or not.
uint64_t fnv1a(std::string_view text) {
    uint64_t hash = 1469598103934665603ull;
    for (const char c : text) {
        hash ^= uint8_t(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// The identifier of a card without UID, from its lines.
std::string identifierFromText(const std::vector<std::string>& lines) {
    // Each line is followed by a newline, so ["A","B"] hashes "A\nB\n". The hash is printed as 16
    // zero-padded hex digits after "card-".
    std::string text;
    for (const auto& line : lines) text.append(line).push_back('\n');
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "card-%016llx", static_cast<unsigned long long>(fnv1a(text)));
    return buffer;
}

// `identifier` is `base`, or `base` with the number that told it apart from an equal one ("card-...-2").
bool isIdentifierOf(const std::string& identifier, const std::string& base) {
    // Accepts base itself, or base followed by '-' and at least one digit. For base "x", "x-2" and
    // "x-10" match, while "x-" and "x-2a" do not.
    if (identifier == base) return true;
    if (identifier.size() < base.size() + 2 || identifier.compare(0, base.size(), base) != 0 ||
        identifier[base.size()] != '-')
        return false;
    for (size_t i = base.size() + 1; i < identifier.size(); ++i)
        if (identifier[i] < '0' || identifier[i] > '9') return false;
    return true;
}

// --- one card ---------------------------------------------------------------------------------------------------

enum class Role { Other, Version, ProductId, Uid, Name, FormattedName, Number, NumberLabel, Photo };

// One card as read: the contact, plus which line played which role, so that linesOf can copy
// unchanged parts back verbatim.
struct Card {
    Contact contact;  // without identifier
    std::string uid;
    bool hasUid = false;
    // Each entry is parallel to the card's lines; a line that is not Other gives no entry in
    // otherProperties.
    std::vector<Role> roles;           // of each line
    // The index of phoneNumbers[n]'s TEL line in the card; groupOfNumber[n] is its group, empty
    // when the line has none.
    std::vector<size_t> lineOfNumber;  // of each phone number
    std::vector<std::string> groupOfNumber;
    // For each group, the X-ABLabel lines read for it. linesOf copies all of them together with
    // the first number of that group it keeps.
    std::map<std::string, std::vector<size_t>> labelLines;  // of each group of numbers
    // Indexes here are into the card's lines; parse turns them into file line numbers.
    std::vector<std::pair<size_t, std::string>> problems;   // line index, what is wrong

    // Returns the first line with that role. Version, ProductId, Uid, Name, FormattedName and
    // Photo are each given to at most one line.
    std::optional<size_t> lineWith(Role role) const {
        for (size_t i = 0; i < roles.size(); ++i)
            if (roles[i] == role) return i;
        return std::nullopt;
    }
};

// Works in two passes. The first parses every line, decodes those that hold text and collects the
// groups that have a TEL. The second pass can then accept an X-ABLabel line even when it comes
// before its number.
Card readCard(const std::vector<std::string>& lines) {
    Card card;
    card.roles.assign(lines.size(), Role::Other);
    std::vector<ContentLine> parsed;
    std::vector<std::optional<std::string>> text;  // decoded, for lines holding text
    parsed.reserve(lines.size());
    std::set<std::string> numberGroups;
    for (size_t i = 0; i < lines.size(); ++i) {
        parsed.push_back(parseContentLine(lines[i]));
        const ContentLine& line = parsed.back();
        // Binary data is not text, unless it is a part the app reads as text.
        static const std::set<std::string> kTextParts{"N", "FN", "TEL", "UID", "X-ABLABEL"};
        const bool binary = isBinary(line);
        // text stays nullopt for a line that did not parse, for binary data outside kTextParts,
        // and when decodedText gives nothing.
        text.push_back(line.name.empty() || (binary && !kTextParts.count(line.name)) ? std::nullopt
                                                                                     : decodedText(line));
        if (line.name.empty())
            card.problems.emplace_back(i, "not a content line, kept as it is");
        else if (!binary && !text.back())
            card.problems.emplace_back(i, "text not in UTF-8 nor in a known charset, kept as it is");
        // Only a grouped TEL with readable text makes its group eligible for labels.
        if (line.name == "TEL" && text.back() && !line.group.empty()) numberGroups.insert(line.group);
    }

    std::string formattedName;
    bool hasName = false, hasFormattedName = false, hasVersion = false, hasProductId = false;
    std::map<std::string, std::string> labelOfGroup;  // the last label line's text wins
    for (size_t i = 0; i < lines.size(); ++i) {
        const ContentLine& line = parsed[i];
        // Only the first VERSION, PRODID, N, FN and nonempty UID take a role. A repeated one stays
        // Other and is kept in otherProperties.
        Role role = Role::Other;
        // A line that did not parse, or text that did not decode, keeps role Other and so survives
        // verbatim.
        if (line.name.empty() || (!isBinary(line) && !text[i])) {
            // kept as it is
        } else if (line.name == "VERSION" && !hasVersion) {
            role = Role::Version;
            hasVersion = true;
        } else if (line.name == "PRODID" && !hasProductId) {
            role = Role::ProductId;
            hasProductId = true;
        } else if (line.name == "N" && !hasName && text[i]) {
            // The first two components of N are the family and given names, and missing ones
            // become empty: "Doe" gives family "Doe" and given "".
            const auto parts = components(*text[i]);
            card.contact.familyName = parts.size() > 0 ? parts[0] : "";
            card.contact.givenName = parts.size() > 1 ? parts[1] : "";
            hasName = true;
            role = Role::Name;
        } else if (line.name == "FN" && !hasFormattedName && text[i]) {
            formattedName = unescape(*text[i]);
            hasFormattedName = true;
            role = Role::FormattedName;
        } else if (line.name == "UID" && !card.hasUid && text[i] && !unescape(*text[i]).empty()) {
            card.uid = unescape(*text[i]);
            card.hasUid = true;
            role = Role::Uid;
        } else if (line.name == "TEL" && text[i]) {
            std::string value = unescape(*text[i]);
            // A "tel:" prefix in any case is removed, so "TEL;VALUE=uri:tel:+1555" stores "+1555".
            if (startsWithNoCase(value, "tel:")) value.erase(0, 4);
            card.contact.phoneNumbers.push_back({labelForTypes(line.types), std::move(value)});
            card.lineOfNumber.push_back(i);
            card.groupOfNumber.push_back(line.group);
            role = Role::Number;
        } else if (line.name == "PHOTO" && card.contact.imageData.empty()) {
            // A photo kept elsewhere (a link) is kept as a line.
            card.contact.imageData = photoBytes(line);
            // A PHOTO that yields no bytes stays Other, so a later PHOTO line is still tried while
            // imageData is empty.
            if (!card.contact.imageData.empty()) role = Role::Photo;
        } else if (line.name == "X-ABLABEL" && numberGroups.count(line.group) && text[i]) {
            labelOfGroup[line.group] = unescape(*text[i]);
            card.labelLines[line.group].push_back(i);
            role = Role::NumberLabel;
        }
        card.roles[i] = role;
        if (role == Role::Other) card.contact.otherProperties.push_back(lines[i]);
    }

    // Applied after all lines are read, so a group's label line overrides the TYPE-based label
    // wherever it stands. A number without a group keeps its TYPE label.
    for (size_t n = 0; n < card.groupOfNumber.size(); ++n) {
        const auto label =
            card.groupOfNumber[n].empty() ? labelOfGroup.end() : labelOfGroup.find(card.groupOfNumber[n]);
        if (label != labelOfGroup.end()) card.contact.phoneNumbers[n].label = labelFromAbLabel(label->second);
    }
    // A card with only a formatted name (a shop, a company) still has a name to show.
    if (card.contact.familyName.empty() && card.contact.givenName.empty()) card.contact.givenName = formattedName;
    return card;
}

// Gives each card its own identifier, also when two cards are equal or repeat a UID.
class Identifiers {
public:
    // The first use of an id returns it unchanged; later uses get -2, -3 and so on. next_
    // remembers where to resume, and taken names are skipped: ids "a", "a-2", "a" give "a", "a-2",
    // "a-3".
    std::string unique(const std::string& id) {
        if (taken_.insert(id).second) return id;
        int& n = next_[id];
        for (n = std::max(n, 2);; ++n) {
            std::string candidate = id + "-" + std::to_string(n);
            if (taken_.insert(candidate).second) return candidate;
        }
    }

private:
    std::unordered_set<std::string> taken_;
    std::unordered_map<std::string, int> next_;
};

// --- writing ----------------------------------------------------------------------------------------------------

bool sameFields(const Contact& a, const Contact& b) {
    // Compares the fields the app edits plus otherProperties; the identifier is checked separately
    // in linesOf.
    return a.givenName == b.givenName && a.familyName == b.familyName && a.phoneNumbers == b.phoneNumbers &&
           a.imageData == b.imageData && a.otherProperties == b.otherProperties;
}

std::string groupOf(const std::string& line) {
    return parseContentLine(line).group;
}

// The lines of a contact's card: its card as read where it is unchanged, and new lines for what the app changed.
std::vector<std::string> linesOf(const Contact& c) {
    std::optional<Card> original;
    // A contact made in the app has no card lines; an empty card read from a file has none either, but the identifier
    // made from its (empty) text.
    bool readable = !c.cardLines.empty() || isIdentifierOf(c.identifier, identifierFromText({}));
    // If isWritable rejects any line, original stays empty and the whole card is rebuilt from the
    // contact's fields.
    for (const auto& line : c.cardLines) readable = readable && isWritable(line);
    if (readable) original = readCard(c.cardLines);
    // The identifier must still be the card's UID, or its text hash when it has no UID, optionally
    // with a numeric suffix from Identifiers.
    const bool sameIdentifier =
        original && isIdentifierOf(c.identifier, original->hasUid ? original->uid : identifierFromText(c.cardLines));
    // With nothing edited and the same identifier, the lines go out exactly as read.
    if (original && sameIdentifier && sameFields(original->contact, c)) return c.cardLines;

    std::vector<std::string> out;
    std::vector<bool> written(c.cardLines.size(), false);
    // Copies an original line at most once, tracked by written.
    const auto keep = [&](size_t line) {
        if (written[line]) return;
        written[line] = true;
        out.push_back(c.cardLines[line]);
    };
    const auto keepRole = [&](Role role) {
        if (!original) return false;
        const auto line = original->lineWith(role);
        if (line) keep(*line);
        return line.has_value();
    };

    // A rebuilt card follows this order: VERSION (3.0 when none was read), PRODID, UID, N and FN,
    // numbers, photo, then the other properties.
    if (!keepRole(Role::Version)) out.push_back("VERSION:3.0");
    keepRole(Role::ProductId);
    // The UID line is copied only while the identifier is still that UID. An identifier made
    // unique, such as "x-2", is written as a new UID line.
    if (original && original->hasUid && c.identifier == original->uid)
        keepRole(Role::Uid);
    else if (!c.identifier.empty())
        out.push_back("UID:" + escape(c.identifier));

    // Unchanged names keep both the N and the FN line as read. A change rewrites both, with FN
    // taken from compositeName().
    if (original && c.familyName == original->contact.familyName && c.givenName == original->contact.givenName) {
        keepRole(Role::Name);
        keepRole(Role::FormattedName);
    } else {
        // The parts of the name the app does not edit (additional names, prefixes, suffixes) stay.
        std::vector<std::string> parts{c.familyName, c.givenName, "", "", ""};
        if (const auto line = original ? original->lineWith(Role::Name) : std::nullopt) {
            // The original N line is decoded again here to recover components from the third on,
            // which Card does not store.
            const auto read = components(*decodedText(parseContentLine(c.cardLines[*line])));
            for (size_t i = 2; i < read.size(); ++i) {
                if (i < parts.size())
                    parts[i] = read[i];
                else
                    parts.push_back(read[i]);
            }
        }
        std::string name = "N:";
        // Components are escaped and joined with ';': family "Doe" and given "Jo" give
        // "N:Doe;Jo;;;".
        for (size_t i = 0; i < parts.size(); ++i) name += (i ? ";" : "") + escape(parts[i]);
        out.push_back(std::move(name));
        out.push_back("FN:" + escape(c.compositeName()));
    }

    // A group name of our own for a number with a label of the person's, unused in the card.
    std::set<std::string> groups;
    // Every group already used in the card or its other properties is reserved, so the "tel1",
    // "tel2" and later names from newGroup never collide with them.
    for (const auto& line : c.cardLines) groups.insert(groupOf(line));
    for (const auto& line : c.otherProperties) groups.insert(groupOf(line));
    int nextGroup = 0;
    const auto newGroup = [&] {
        std::string group;
        do group = "tel" + std::to_string(++nextGroup);
        while (groups.count(group));
        return group;
    };
    // Each number as read, by label and value, in the card's order.
    std::map<std::pair<std::string, std::string>, std::vector<size_t>> asRead;
    // Filled from the last number down, so each vector's back() is the earliest unused match and
    // is taken first by the loop below.
    for (size_t n = original ? original->contact.phoneNumbers.size() : 0; n-- > 0;) {
        const auto& number = original->contact.phoneNumbers[n];
        asRead[{number.label, number.value}].push_back(n);
    }
    std::set<std::string> labelsKept;
    for (const auto& number : c.phoneNumbers) {
        if (const auto same = asRead.find({number.label, number.value});
            same != asRead.end() && !same->second.empty()) {
            // A number equal to one read earlier, in both label and value, reuses that line.
            // Duplicates pair off one to one, in card order.
            const size_t n = same->second.back();
            same->second.pop_back();
            keep(original->lineOfNumber[n]);
            const std::string& group = original->groupOfNumber[n];
            // A group's label lines are copied once, with the first kept number of that group;
            // labelsKept prevents a second copy.
            if (const auto labels = original->labelLines.find(group);
                labels != original->labelLines.end() && labelsKept.insert(group).second)
                for (const size_t label : labels->second) keep(label);
            continue;
        }
        // A number that itself starts with "tel:" is written as a URI, so that reading takes off only the scheme.
        const bool uri = startsWithNoCase(number.value, "tel:");
        const std::string value = (uri ? "tel:" : "") + escape(number.value);
        // A known label is written as, for example, "TEL;TYPE=CELL,VOICE:+1555". The person's own
        // text gets a fresh group, as in "tel1.TEL:+1555" with "tel1.X-ABLabel:Boat".
        if (auto types = typesForLabel(number.label)) {
            out.push_back("TEL;" + std::string(uri ? "VALUE=uri;" : "") + "TYPE=" + *types + ":" + value);
        } else {
            const std::string group = newGroup();
            out.push_back(group + ".TEL" + (uri ? ";VALUE=uri:" : ":") + value);
            out.push_back(group + ".X-ABLabel:" + escape(number.label));
        }
    }

    // An unchanged photo keeps its original line, which may be a data: URI. A new or changed photo
    // is written as base64 JPEG, and empty imageData writes no PHOTO line.
    if (original && !c.imageData.empty() && c.imageData == original->contact.imageData)
        keepRole(Role::Photo);
    else if (!c.imageData.empty())
        out.push_back("PHOTO;ENCODING=b;TYPE=JPEG:" + encodeBase64(c.imageData));

    // Each other property goes through writable(), and a line for which it returns empty is
    // dropped.
    for (const auto& line : c.otherProperties)
        if (std::string kept = writable(line); !kept.empty()) out.push_back(std::move(kept));
    return out;
}

}  // namespace

ParseResult parse(std::string_view bytes) {
    ParseResult result;
    // decodeFile adds its own problems first. Line numbers from logicalLines start at 1, so 0 in
    // cardStart or outsideSince means none.
    const std::string text = decodeFile(bytes, result.problems);
    const auto lines = logicalLines(text);
    Identifiers identifiers;

    size_t cardStart = 0;  // the BEGIN line of the open card; line numbers start at 1
    std::vector<std::string> cardLines;
    std::vector<size_t> cardLineNumbers;
    size_t cardBytes = 0;
    bool tooLarge = false;
    size_t outsideSince = 0;  // the first line of text outside cards not yet reported
    const auto problem = [&](size_t number, const std::string& what) {
        result.problems.push_back("line " + std::to_string(number) + ": " + what);
    };
    // A run of lines outside cards is reported once, at its first line.
    const auto reportOutside = [&] {
        if (outsideSince) problem(outsideSince, "text outside a card skipped");
        outsideSince = 0;
    };
    const auto open = [&](size_t number) {
        cardStart = number;
        cardLines.clear();
        cardLineNumbers.clear();
        cardBytes = 0;
        tooLarge = false;
    };

    for (const auto& line : lines) {
        const Boundary boundary = boundaryOf(line.text);
        // A BEGIN inside an open card drops the open card with a problem and starts again at the
        // new BEGIN.
        if (boundary == Boundary::Begin) {
            reportOutside();
            if (cardStart) problem(cardStart, "card without END skipped");
            open(line.number);
        } else if (!cardStart) {
            if (!outsideSince) outsideSince = line.number;
        } else if (boundary == Boundary::End) {
            // Shifting right by 20 gives the limit in whole MiB: 4 << 20 bytes prints as 4.
            if (tooLarge) {
                problem(cardStart, "card larger than " + std::to_string(kMaxCardBytes >> 20) +
                                       " MB or with a line larger than " + std::to_string(kMaxLineBytes >> 20) +
                                       " MB skipped");
            } else {
                Card card = readCard(cardLines);
                // readCard reports indexes into cardLines, and cardLineNumbers maps them back to
                // file line numbers.
                for (const auto& [index, what] : card.problems) problem(cardLineNumbers[index], what);
                // The UID when present, otherwise the hash of the card's lines, made unique among
                // the cards of this parse.
                card.contact.identifier = identifiers.unique(card.hasUid ? card.uid : identifierFromText(cardLines));
                card.contact.cardLines = std::move(cardLines);
                result.contacts.push_back(std::move(card.contact));
            }
            cardStart = 0;
        } else if (!tooLarge) {
            // Once a line or the running total passes its limit, the collected lines are released.
            // Later lines up to END are only skipped, and sizes are no longer counted.
            cardBytes += line.text.size();
            if (line.text.size() > kMaxLineBytes || cardBytes > kMaxCardBytes) {
                tooLarge = true;
                cardLines = {};
                cardLineNumbers = {};
            } else {
                cardLines.push_back(line.text);
                cardLineNumbers.push_back(line.number);
            }
        }
    }
    reportOutside();
    // A card still open at the end of input is dropped with a problem.
    if (cardStart) problem(cardStart, "card cut off before its END skipped");
    return result;
}

// All or nothing: the first card over the limits stops writing, sets *problem when given and
// returns an empty string, discarding the cards already written.
std::string write(const std::vector<Contact>& contacts, std::string* problem) {
    std::string out;
    for (const Contact& c : contacts) {
        const auto lines = linesOf(c);
        size_t bytes = 0;
        for (const auto& line : lines) {
            bytes += line.size();
            // The same limits as parse, counted on the lines before appendLine formats them.
            if (line.size() > kMaxLineBytes || bytes > kMaxCardBytes) {
                if (problem)
                    *problem = "the card of \"" + c.compositeName() + "\" is larger than " +
                               std::to_string(kMaxCardBytes >> 20) + " MB or has a line larger than " +
                               std::to_string(kMaxLineBytes >> 20) + " MB";
                return {};
            }
        }
        // The BEGIN and END lines each end in CRLF.
        out += "BEGIN:VCARD\r\n";
        for (const auto& line : lines) appendLine(out, line);
        out += "END:VCARD\r\n";
    }
    return out;
}

}  // namespace platform::vcard
