// The contacts file. Any bytes read as cards, without a hang; what is read, written and read again gives the same
// contacts, and writing those again gives the same bytes. An edit of one card leaves every other card as it was.
// The bytes are also taken apart into a contact of arbitrary text, which is written and read back field by field.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "platform/VCard.h"
#include "platform/VCardSyntax.h"
#include "platform/VCardValues.h"

namespace {

using platform::Contact;
namespace vcard = platform::vcard;

bool sameFields(const Contact& a, const Contact& b) {
    return a.givenName == b.givenName && a.familyName == b.familyName && a.phoneNumbers == b.phoneNumbers &&
           a.imageData == b.imageData && a.otherProperties == b.otherProperties;
}

bool same(const Contact& a, const Contact& b) {
    return sameFields(a, b) && a.identifier == b.identifier && a.cardLines == b.cardLines;
}

// Writes, reads back and writes again: the text must not change.
vcard::ParseResult writeAndRead(const std::vector<Contact>& contacts, std::string& text) {
    std::string problem;
    text = vcard::write(contacts, &problem);
    FUZZ_CHECK(problem.empty(), "contacts that fit are written");
    auto read = vcard::parse(text);
    FUZZ_CHECK(read.contacts.size() == contacts.size(), "every card written is read");
    FUZZ_CHECK(vcard::write(read.contacts) == text, "a second save writes the same bytes");
    return read;
}

void readWriteRead(std::string_view bytes) {
    const auto first = vcard::parse(bytes);
    std::string text;
    const auto second = writeAndRead(first.contacts, text);
    for (size_t i = 0; i < first.contacts.size(); ++i)
        FUZZ_CHECK(same(first.contacts[i], second.contacts[i]), "a card read and written reads the same");
    FUZZ_CHECK(second.problems.size() <= first.problems.size(), "writing adds no problem");

    if (first.contacts.empty() || bytes.empty()) return;
    // An edit of one card, chosen and shaped by the first byte.
    const auto choice = uint8_t(bytes[0]);
    std::vector<Contact> edited = first.contacts;
    Contact& card = edited[choice % edited.size()];
    if (choice & 0x10) card.familyName += "改";
    if (choice & 0x20) card.phoneNumbers.push_back({"宿舍", "110"});
    if ((choice & 0x40) && !card.phoneNumbers.empty()) card.phoneNumbers.erase(card.phoneNumbers.begin());
    if ((choice & 0x80) && !card.phoneNumbers.empty()) card.phoneNumbers.back().label = platform::kLabelWork;
    const auto third = writeAndRead(edited, text);
    for (size_t i = 0; i < edited.size(); ++i) {
        if (&edited[i] == &card) {
            FUZZ_CHECK(sameFields(edited[i], third.contacts[i]), "the edited card reads as edited");
            FUZZ_CHECK(edited[i].identifier == third.contacts[i].identifier, "an edit keeps the identifier");
        } else {
            FUZZ_CHECK(same(edited[i], third.contacts[i]), "an edit leaves the other cards as they were");
        }
    }
}

// Text of the app's reads back as UTF-8 with line breaks in any form written as one.
std::string asWritten(std::string_view bytes) {
    const std::string text = vcard::validUtf8(bytes);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out.push_back('\n');
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

bool isPhonesOwnLabel(const std::string& label) {
    return label.size() > 8 && label.rfind("_$!<", 0) == 0 && label.compare(label.size() - 4, 4, ">!$_") == 0;
}

// Parts of the bytes separated by 0x1F: identifier, family name, given name, two numbers (label, value), photo,
// then other properties, whose first byte picks a head.
void madeContact(std::string_view bytes) {
    std::vector<std::string> parts(1);
    for (const char c : bytes) {
        if (c == '\x1F')
            parts.emplace_back();
        else
            parts.back().push_back(c);
    }
    parts.resize(std::max<size_t>(parts.size(), 8));
    Contact c;
    c.identifier = parts[0];
    c.familyName = parts[1];
    c.givenName = parts[2];
    for (size_t i = 3; i + 1 < 7; i += 2)
        if (!parts[i].empty() || !parts[i + 1].empty()) c.phoneNumbers.push_back({parts[i], parts[i + 1]});
    c.imageData = parts[7];
    static const char* const kHeads[] = {"NOTE:", "X-A;ENCODING=QUOTED-PRINTABLE:", "item9.X-ABLabel:",
                                         "ADR;CHARSET=GBK:", "X-B;TYPE=\"a:b\";ENCODING=QUOTED-PRINTABLE:"};
    std::vector<std::string> expectedOthers;
    for (size_t i = 8; i < parts.size(); ++i) {
        const std::string_view rest = std::string_view(parts[i]).substr(parts[i].empty() ? 0 : 1);
        const char* head = kHeads[parts[i].empty() ? 0 : uint8_t(parts[i][0]) % std::size(kHeads)];
        c.otherProperties.push_back(head + std::string(rest));
        expectedOthers.push_back(vcard::writable(c.otherProperties.back()));
    }

    std::string text;
    const auto read = writeAndRead({c}, text);
    const Contact& back = read.contacts.at(0);
    if (!c.identifier.empty()) FUZZ_CHECK(back.identifier == asWritten(c.identifier), "the identifier reads back");
    FUZZ_CHECK(back.familyName == asWritten(c.familyName), "the family name reads back");
    FUZZ_CHECK(back.givenName == asWritten(c.givenName), "the given name reads back");
    FUZZ_CHECK(back.imageData == c.imageData, "the photo reads back");
    FUZZ_CHECK(back.phoneNumbers.size() == c.phoneNumbers.size(), "every number reads back");
    for (size_t i = 0; i < c.phoneNumbers.size(); ++i) {
        FUZZ_CHECK(back.phoneNumbers[i].value == asWritten(c.phoneNumbers[i].value), "a number reads back");
        if (!isPhonesOwnLabel(c.phoneNumbers[i].label))
            FUZZ_CHECK(back.phoneNumbers[i].label == asWritten(c.phoneNumbers[i].label), "a label reads back");
    }
    FUZZ_CHECK(back.otherProperties == expectedOthers, "the other properties read back as written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    readWriteRead(bytes);
    madeContact(bytes);
    return 0;
}
