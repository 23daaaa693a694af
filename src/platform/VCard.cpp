#include "platform/VCard.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <unordered_set>

namespace platform::vcard {
namespace {

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && upper(s.substr(0, prefix.size())) == upper(prefix);
}

// --- base64 -----------------------------------------------------------------------------------------------------

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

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

// Ignores blanks and anything else outside the alphabet, which phones leave in folded photo data.
std::string decodeBase64(std::string_view text) {
    std::array<int, 256> value{};
    value.fill(-1);
    for (int i = 0; i < 64; ++i) value[uint8_t(kBase64[i])] = i;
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

// --- reading ----------------------------------------------------------------------------------------------------

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string decodeQuotedPrintable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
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

// The parts of a structured value (N), split at unescaped ";".
std::vector<std::string> components(std::string_view value) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i <= value.size(); ++i) {
        if (i < value.size() && value[i] == '\\') {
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

struct ContentLine {
    std::string group;  // "item1" of "item1.TEL"
    std::string name;   // upper case
    std::set<std::string> types;
    std::string encoding;  // upper case: "B", "BASE64", "QUOTED-PRINTABLE" or empty
    std::string value;     // raw, still escaped
};

std::optional<ContentLine> splitContentLine(std::string_view line) {
    // The value starts at the first ":" outside a quoted parameter value.
    bool quoted = false;
    size_t colon = std::string_view::npos;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    ContentLine out;
    out.value = std::string(line.substr(colon + 1));

    std::string_view head = line.substr(0, colon);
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
        std::string_view param = params[p];
        const size_t eq = param.find('=');
        const std::string key = upper(eq == std::string_view::npos ? "TYPE" : param.substr(0, eq));
        std::string_view values = eq == std::string_view::npos ? param : param.substr(eq + 1);
        if (key == "ENCODING") {
            out.encoding = upper(values);
        } else if (key == "TYPE") {
            size_t vs = 0;
            for (size_t i = 0; i <= values.size(); ++i) {
                if (i == values.size() || values[i] == ',') {
                    std::string type = upper(values.substr(vs, i - vs));
                    type.erase(std::remove(type.begin(), type.end(), '"'), type.end());
                    if (type == "QUOTED-PRINTABLE" || type == "BASE64")
                        out.encoding = type;
                    else if (!type.empty())
                        out.types.insert(type);
                    vs = i + 1;
                }
            }
        }
    }
    if (out.encoding == "QUOTED-PRINTABLE") out.value = decodeQuotedPrintable(out.value);
    return out;
}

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

std::string photoBytes(const ContentLine& line) {
    if (line.encoding == "B" || line.encoding == "BASE64") return decodeBase64(line.value);
    if (startsWithNoCase(line.value, "data:")) {
        const size_t comma = line.value.find(',');
        if (comma != std::string::npos && line.value.substr(0, comma).find(";base64") != std::string::npos)
            return decodeBase64(std::string_view(line.value).substr(comma + 1));
    }
    return {};  // a link to a photo elsewhere is not fetched
}

uint64_t fnv1a(std::string_view text) {
    uint64_t hash = 1469598103934665603ull;
    for (const char c : text) {
        hash ^= uint8_t(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// One card in the making.
struct CardBuilder {
    Contact contact;
    std::string uid;
    std::string formattedName;
    std::string rawText;                                  // for an identifier when the card has no UID
    std::vector<std::pair<std::string, size_t>> grouped;  // group of each phone number that has one
    struct AbLabel {
        std::string group, text, raw;
    };
    std::vector<AbLabel> abLabels;

    void add(const ContentLine& line, std::string_view raw) {
        if (line.name == "N") {
            const auto parts = components(line.value);
            contact.familyName = parts.size() > 0 ? parts[0] : "";
            contact.givenName = parts.size() > 1 ? parts[1] : "";
        } else if (line.name == "FN") {
            formattedName = unescape(line.value);
        } else if (line.name == "TEL") {
            std::string value = unescape(line.value);
            if (startsWithNoCase(value, "tel:")) value.erase(0, 4);
            if (!line.group.empty()) grouped.emplace_back(line.group, contact.phoneNumbers.size());
            contact.phoneNumbers.push_back({labelForTypes(line.types), std::move(value)});
        } else if (line.name == "PHOTO") {
            contact.imageData = photoBytes(line);
        } else if (line.name == "UID") {
            uid = unescape(line.value);
        } else if (line.name == "X-ABLABEL" && !line.group.empty()) {
            abLabels.push_back({line.group, unescape(line.value), std::string(raw)});
        } else if (line.name != "VERSION" && line.name != "PRODID") {
            contact.otherProperties.emplace_back(raw);
        }
    }

    Contact finish(std::unordered_set<std::string>& identifiers) {
        for (const auto& label : abLabels) {
            bool ofNumber = false;
            for (const auto& [phoneGroup, index] : grouped) {
                if (phoneGroup != label.group) continue;
                contact.phoneNumbers[index].label = labelFromAbLabel(label.text);
                ofNumber = true;
            }
            // The label of a mail address or the like stays with that property.
            if (!ofNumber) contact.otherProperties.push_back(label.raw);
        }
        // A card with only a formatted name (a shop, a company) still has a name to show.
        if (contact.familyName.empty() && contact.givenName.empty() && !formattedName.empty())
            contact.givenName = formattedName;
        std::string id = uid;
        if (id.empty()) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "card-%016llx", static_cast<unsigned long long>(fnv1a(rawText)));
            id = buffer;
        }
        // Two identical cards (or a repeated UID) must still be told apart.
        const std::string base = id;
        for (int n = 2; identifiers.count(id); ++n) id = base + "-" + std::to_string(n);
        identifiers.insert(id);
        contact.identifier = id;
        return std::move(contact);
    }
};

// Logical lines: folded lines joined, and quoted-printable soft breaks ("=" at the end) joined.
std::vector<std::string> logicalLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    bool softBreak = false;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!lines.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            lines.back().append(line.substr(1));
        } else if (softBreak && !lines.empty()) {
            lines.back().append(line);
        } else {
            lines.emplace_back(line);
        }
        const std::string& last = lines.back();
        softBreak = !last.empty() && last.back() == '=' &&
                    upper(last.substr(0, last.find(':'))).find("QUOTED-PRINTABLE") != std::string::npos;
        if (softBreak) lines.back().pop_back();
    }
    return lines;
}

// --- writing ----------------------------------------------------------------------------------------------------

std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case ',': out += "\\,"; break;
            case ';': out += "\\;"; break;
            case '\n': out += "\\n"; break;
            case '\r': break;
            default: out.push_back(c);
        }
    }
    return out;
}

// Lines longer than 75 octets are folded, never inside a UTF-8 character.
void appendFolded(std::string& out, std::string_view line) {
    size_t limit = 75;
    while (line.size() > limit) {
        size_t cut = limit;
        while (cut > 0 && (uint8_t(line[cut]) & 0xC0) == 0x80) --cut;
        out.append(line.substr(0, cut)).append("\r\n ");
        line.remove_prefix(cut);
        limit = 74;  // the leading blank of a continuation counts
    }
    out.append(line).append("\r\n");
}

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

}  // namespace

ParseResult parse(std::string_view text) {
    ParseResult result;
    std::unordered_set<std::string> identifiers;
    std::optional<CardBuilder> card;
    size_t lineNumber = 0;
    for (const std::string& line : logicalLines(text)) {
        ++lineNumber;
        if (line.empty()) continue;
        const std::string upperLine = upper(line);
        if (upperLine == "BEGIN:VCARD") {
            if (card) result.problems.push_back("line " + std::to_string(lineNumber) + ": card without END skipped");
            card.emplace();
            continue;
        }
        if (!card) continue;  // text between cards
        if (upperLine == "END:VCARD") {
            result.contacts.push_back(card->finish(identifiers));
            card.reset();
            continue;
        }
        card->rawText.append(line).push_back('\n');
        const auto content = splitContentLine(line);
        if (!content) {
            result.problems.push_back("line " + std::to_string(lineNumber) + ": not a content line");
            continue;
        }
        card->add(*content, line);
    }
    if (card) result.problems.push_back("end of file: the last card is cut off and skipped");
    return result;
}

std::string write(const std::vector<Contact>& contacts) {
    std::string out;
    for (const Contact& c : contacts) {
        out += "BEGIN:VCARD\r\nVERSION:3.0\r\n";
        appendFolded(out, "UID:" + escape(c.identifier));
        appendFolded(out, "N:" + escape(c.familyName) + ";" + escape(c.givenName) + ";;;");
        appendFolded(out, "FN:" + escape(c.compositeName()));
        int item = 0;
        for (const auto& number : c.phoneNumbers) {
            if (auto types = typesForLabel(number.label)) {
                appendFolded(out, "TEL;TYPE=" + *types + ":" + escape(number.value));
            } else {
                // A group name of our own, so it never meets the groups kept among the other properties.
                const std::string group = "tel" + std::to_string(++item);
                appendFolded(out, group + ".TEL:" + escape(number.value));
                appendFolded(out, group + ".X-ABLabel:" + escape(number.label));
            }
        }
        if (!c.imageData.empty()) appendFolded(out, "PHOTO;ENCODING=b;TYPE=JPEG:" + encodeBase64(c.imageData));
        for (const auto& line : c.otherProperties) appendFolded(out, line);
        out += "END:VCARD\r\n";
    }
    return out;
}

}  // namespace platform::vcard
