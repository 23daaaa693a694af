/*
 * Tests platform::vcard, which turns text into Contacts and writes them back. parse returns the
 * cards it could read plus a list of problems, each tagged with its line number. write takes
 * contacts and can report why it wrote nothing. The tests round-trip contacts, read exports in
 * versions 2.1, 3.0 and 4.0 across several charsets, and check that cards without UID get stable
 * identifiers. They also check that damaged text keeps the readable cards and that untouched lines
 * survive an edit. Folding to 75 bytes must split no character or escape, line breaks are
 * normalised, and size limits are enforced. Many tests also require that writing what was parsed
 * gives the same bytes again.
 */
#include "platform/VCard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "platform/VCardValues.h"

namespace {

using platform::Contact;
namespace vcard = platform::vcard;

// Packs the cases the writer must escape or preserve: a family name that is not ASCII, and a given
// name with ';', '\', ',' and a newline. It also has one number for each predefined label plus a
// custom one, binary image data, and grouped lines kept as they are.
Contact sample() {
    Contact c;
    c.identifier = "A1B2";
    c.familyName = "欧阳";
    c.givenName = "娜娜; \\ the, second\nline";
    for (const char* label :
         {platform::kLabelPhoneNumberiPhone, platform::kLabelPhoneNumberMobile, platform::kLabelPhoneNumberMain,
          platform::kLabelHome, platform::kLabelWork, platform::kLabelPhoneNumberHomeFax,
          platform::kLabelPhoneNumberWorkFax, platform::kLabelPhoneNumberPager, platform::kLabelOther, "宿舍"})
        c.phoneNumbers.push_back({label, std::string("+86 138-") + label});
    // The length is given explicitly because the embedded NUL would otherwise end the string
    // early.
    c.imageData = std::string("\xFF\xD8\xFF\x00\x01\x02 jpeg", 12);
    // Adds 200 distinct byte values, since 7 and 256 share no factor.
    for (int i = 0; i < 200; ++i) c.imageData.push_back(static_cast<char>(i * 7));
    c.otherProperties = {"EMAIL;TYPE=INTERNET:nana@example.cn", "item1.ADR:;;长安街 1 号;北京;;;中国",
                         "item1.X-ABLabel:老家"};
    return c;
}

TEST(VCard, WhatIsWrittenReadsBackTheSame) {
    Contact plain;
    plain.identifier = "p";
    plain.givenName = "Bob";
    plain.familyName = "Lee";
    Contact longName = plain;
    longName.identifier = "long";
    // 60 ASCII bytes plus 30 three-byte characters make 150 bytes, which forces the name across at
    // least one fold.
    longName.familyName = std::string(60, 'x') + "张张张张张张张张张张张张张张张张张张张张张张张张张张张张张张";

    const std::vector<Contact> contacts{sample(), plain, longName};
    const std::string text = vcard::write(contacts);

    // rfind at position 0 checks that the text starts with the first card's header, in version 3.0
    // with CR LF.
    EXPECT_EQ(text.rfind("BEGIN:VCARD\r\nVERSION:3.0\r\n", 0), 0u);
    EXPECT_NE(text.find("FN:Bob Lee\r\n"), std::string::npos);
    // The first label is written as three TYPE values, and its number is "+86 138-" followed by
    // the label text.
    EXPECT_NE(text.find("TEL;TYPE=IPHONE,CELL,VOICE:+86 138-iPhone\r\n"), std::string::npos);
    size_t lineStart = 0;
    // Walks each CR LF–terminated line and measures it without its line end.
    for (size_t end; (end = text.find("\r\n", lineStart)) != std::string::npos; lineStart = end + 2)
        EXPECT_LE(end - lineStart, 75u) << "lines are folded";

    const auto parsed = vcard::parse(text);
    // Cards come back in the order they were written, so the comparison goes by index.
    EXPECT_TRUE(parsed.problems.empty());
    ASSERT_EQ(parsed.contacts.size(), contacts.size());
    for (size_t i = 0; i < contacts.size(); ++i) {
        const Contact& in = contacts[i];
        const Contact& out = parsed.contacts[i];
        EXPECT_EQ(out.identifier, in.identifier);
        EXPECT_EQ(out.familyName, in.familyName);
        EXPECT_EQ(out.givenName, in.givenName);
        EXPECT_EQ(out.phoneNumbers, in.phoneNumbers);
        EXPECT_EQ(out.imageData, in.imageData);
        EXPECT_EQ(out.otherProperties, in.otherProperties);
    }
}

TEST(VCard, ReadsWhatPhonesExport) {
    const std::string text =
        // A 3.0 export with a label of the phone's own and a custom one.
        "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Phone//EN\r\nN:张;三;;;\r\nFN:张三\r\n"
        "item1.TEL;type=pref:138 0000 1111\r\nitem1.X-ABLabel:_$!<Mobile>!$_\r\n"
        "TEL;type=IPHONE;type=CELL;type=VOICE:139 0000 2222\r\n"
        "item2.TEL:010 1234\r\nitem2.X-ABLabel:门卫\r\n"
        "item3.EMAIL;type=INTERNET:z@x.cn\r\nitem3.X-ABLabel:_$!<Other>!$_\r\n"
        "PHOTO;ENCODING=b;TYPE=JPEG:/9j/\r\n 4AA=\r\nEND:VCARD\r\n"
        // A 2.1 export: bare types, a quoted-printable name with a soft line break, LF line ends.
        "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E6=9D=8E;=E5=9B=\n=9B;;;\n"
        "TEL;CELL:13700000000\nTEL;WORK;FAX:010-8888\nEND:VCARD\n"
        // A 4.0 card with a tel: URI and an inline photo, and a card with only a formatted name.
        "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Lee;Bob;;;\r\nTEL;VALUE=uri;TYPE=\"cell,voice\":tel:+86-136-0000-0000\r\n"
        "PHOTO:data:image/jpeg;base64,/9j/4AA=\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:楼下便利店\r\nTEL:5555\r\nEND:VCARD\r\n";

    const auto parsed = vcard::parse(text);
    EXPECT_TRUE(parsed.problems.empty());
    ASSERT_EQ(parsed.contacts.size(), 4u);

    const Contact& zhang = parsed.contacts[0];
    EXPECT_EQ(zhang.familyName + zhang.givenName, "张三");
    // A grouped TEL takes its label from the X-ABLabel of the same group. A predefined marker maps
    // to "mobile", a custom label stays as it is, and the three TYPE values map to one label.
    EXPECT_EQ(zhang.phoneNumbers, (std::vector<platform::LabeledPhoneNumber>{
                                      {"mobile", "138 0000 1111"}, {"iPhone", "139 0000 2222"}, {"门卫", "010 1234"}}));
    // The base64 is folded across two lines: "/9j/" and "4AA=" join and decode to 5 bytes.
    EXPECT_EQ(zhang.imageData, std::string("\xFF\xD8\xFF\xE0\x00", 5));
    // The email and its label line are not phone data, so they are kept verbatim, group prefix
    // included.
    EXPECT_EQ(zhang.otherProperties,
              (std::vector<std::string>{"item3.EMAIL;type=INTERNET:z@x.cn", "item3.X-ABLabel:_$!<Other>!$_"}));

    const Contact& li = parsed.contacts[1];
    // The soft break "=\n" inside the quoted-printable name is joined before decoding. The name is
    // then split into family and given at ';'.
    EXPECT_EQ(li.familyName, "李");
    EXPECT_EQ(li.givenName, "四");
    // The bare 2.1 types map to labels: CELL to "mobile", WORK with FAX to "work fax".
    EXPECT_EQ(li.phoneNumbers,
              (std::vector<platform::LabeledPhoneNumber>{{"mobile", "13700000000"}, {"work fax", "010-8888"}}));

    const Contact& bob = parsed.contacts[2];
    // The quoted TYPE list is read as mobile, and the "tel:" URI prefix is removed from a 4.0
    // value.
    EXPECT_EQ(bob.phoneNumbers, (std::vector<platform::LabeledPhoneNumber>{{"mobile", "+86-136-0000-0000"}}));
    EXPECT_EQ(bob.imageData, std::string("\xFF\xD8\xFF\xE0\x00", 5));

    // A card with only FN puts it in givenName, and a TEL without a type gets the label "other".
    EXPECT_EQ(parsed.contacts[3].givenName, "楼下便利店");
    EXPECT_EQ(parsed.contacts[3].phoneNumbers.at(0).label, "other");
}

// Cards without UID (every phone export) get an identifier from their text: the same on every reading, distinct
// for two identical cards.
TEST(VCard, IdentifiersOfCardsWithoutUidAreStable) {
    const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:王;五;;;\r\nTEL:1\r\nEND:VCARD\r\n";
    const std::string other = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:赵;六;;;\r\nTEL:2\r\nEND:VCARD\r\n";
    // The first and third cards are byte-identical, so their identifiers must differ by position,
    // yet match across the two parses.
    const auto first = vcard::parse(card + other + card);
    const auto second = vcard::parse(card + other + card);
    ASSERT_EQ(first.contacts.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(first.contacts[i].identifier, second.contacts[i].identifier);
    EXPECT_NE(first.contacts[0].identifier, first.contacts[1].identifier);
    EXPECT_NE(first.contacts[0].identifier, first.contacts[2].identifier);
}

TEST(VCard, DamagedTextKeepsTheReadableCards) {
    const std::string good = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:王;五;;;\r\nTEL:13700000000\r\nEND:VCARD\r\n";
    // The length 21 is given because of the embedded NUL: 16 bytes of "garbage before\r\n" plus 5
    // more.
    const std::string text = std::string("garbage before\r\n\0\xFF\xFE\r\n", 21) + good +
                             "BEGIN:VCARD\r\nN:断;开;;;\r\n" +  // no END: the next BEGIN closes it
                             good + "BEGIN:VCARD\r\nthis is not a content line\r\nN:李;四\r\nEND:VCARD\r\n" +
                             "BEGIN:VCARD\r\nN:半;截;;;\r\nTEL:1380";  // cut off while being written
    const auto parsed = vcard::parse(text);
    // Only the two good cards and the card with the malformed line survive. The card closed by the
    // next BEGIN and the trailing cut-off card are dropped.
    ASSERT_EQ(parsed.contacts.size(), 3u);
    EXPECT_EQ(parsed.contacts[0].familyName, "王");
    EXPECT_EQ(parsed.contacts[1].familyName, "王");
    EXPECT_EQ(parsed.contacts[2].familyName, "李");
    EXPECT_EQ(parsed.contacts[2].otherProperties, std::vector<std::string>{"this is not a content line"})
        << "kept, and reported";
    EXPECT_EQ(parsed.problems,
              (std::vector<std::string>{"line 1: text outside a card skipped", "line 8: card without END skipped",
                                        "line 16: not a content line, kept as it is",
                                        "line 19: card cut off before its END skipped"}));

    // Cut anywhere, a file gives only whole cards and never more than it holds.
    const std::string file = vcard::write({parsed.contacts[0], parsed.contacts[2]});
    // Every prefix length, from 0 to the full size, is tried. A card is returned only once its END
    // is seen, so no prefix yields an empty or half-read contact.
    for (size_t cut = 0; cut <= file.size(); ++cut) {
        const auto prefix = vcard::parse(std::string_view(file).substr(0, cut));
        ASSERT_LE(prefix.contacts.size(), 2u);
        for (const auto& c : prefix.contacts) EXPECT_FALSE(c.familyName.empty()) << cut;
    }
}

// Reads in binary so that BOMs, UTF-16 and bare CR bytes reach parse untouched. On a missing file
// the failure is recorded and an empty string is parsed.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(KELANG_SOURCE_DIR) + "/tests/platform/fixtures/vcard/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), {}};
}

// One fixture: the cards expected in order, each as its shown name and its number values, plus how
// many problems parse must report.
struct Export {
    const char* file;
    std::vector<std::pair<std::string, std::vector<std::string>>> cards;  // name as shown, numbers
    size_t problems;
};

// In the last entry the first card's name cannot be decoded, so its shown name is empty, and two
// problems are expected.
const Export kExports[] = {
    {"ios-utf8-bom.vcf", {{"张三", {"138 0013 8000", "010-8888 6666"}}, {"Bob Lee", {"+86 139 0000 2222"}}}, 0},
    {"utf16le.vcf", {{"王芳", {"13700000001"}}, {"赵六", {"010 6666 7777"}}}, 0},
    {"utf16be.vcf", {{"王芳", {"13700000001"}}, {"赵六", {"010 6666 7777"}}}, 0},
    {"android-21-qp.vcf", {{"欧阳娜娜", {"135-0000-1111", "021 5555 6666"}}, {"Pizza Hut", {"4008-123-123"}}}, 0},
    {"gbk-21.vcf", {{"张三", {"13800138000"}}, {"李四", {"02088886666"}}}, 0},
    {"big5-21.vcf", {{"陳大文", {"0912345678"}}}, 0},
    {"crcrlf.vcf", {{"孙七", {"13600000007"}}, {"周八", {"075588889999"}}}, 0},
    {"cr-only.vcf", {{"吴九", {"13900000009"}}}, 0},
    {"blanks-and-case.vcf", {{"郑十", {"13100000010"}}, {"钱一", {"021 1111 2222", "5555"}}}, 0},
    // A name in GBK without CHARSET, an address in a charset nobody knows: kept as they are, and reported.
    {"undecodable.vcf", {{"", {"13500000005"}}, {"Li Ma", {"13500000006"}}}, 2},
};

TEST(VCard, ReadsEveryKindOfPhoneExport) {
    for (const Export& e : kExports) {
        SCOPED_TRACE(e.file);
        const auto parsed = vcard::parse(fixture(e.file));
        EXPECT_EQ(parsed.problems.size(), e.problems);
        ASSERT_EQ(parsed.contacts.size(), e.cards.size());
        for (size_t i = 0; i < e.cards.size(); ++i) {
            const Contact& c = parsed.contacts[i];
            EXPECT_EQ(c.compositeName(), e.cards[i].first);
            std::vector<std::string> numbers;
            for (const auto& n : c.phoneNumbers) numbers.push_back(n.value);
            EXPECT_EQ(numbers, e.cards[i].second);
        }
    }
    const auto ios = vcard::parse(fixture("ios-utf8-bom.vcf")).contacts;
    EXPECT_EQ(ios[0].phoneNumbers[1].label, "门卫");
    EXPECT_EQ(ios[0].imageData.substr(0, 4), "\xFF\xD8\xFF\xE0");
    const auto big5 = vcard::parse(fixture("big5-21.vcf")).contacts;
    EXPECT_EQ(big5[0].familyName, "陳");
    const auto android = vcard::parse(fixture("android-21-qp.vcf")).contacts;
    // In the 2.1 quoted-printable fixture, the second number of the first card maps to the
    // predefined home label.
    EXPECT_EQ(android[0].phoneNumbers[1].label, platform::kLabelHome);
    ASSERT_EQ(android[0].otherProperties.size(), 1u);
    // The address stays in otherProperties still encoded, but with its soft breaks joined, so a
    // full escape appears unbroken.
    EXPECT_NE(android[0].otherProperties[0].find("=E5=B8=82"), std::string::npos) << "joined at its soft breaks";
}

// Every card the app did not change comes back line for line, the edited card keeps every line the edit left
// alone, and a second save writes the same bytes.
TEST(VCard, SavingAnEditKeepsEverythingElse) {
    for (const Export& e : kExports) {
        SCOPED_TRACE(e.file);
        const auto read = vcard::parse(fixture(e.file)).contacts;
        auto edited = read;
        edited[0].phoneNumbers.push_back({platform::kLabelPhoneNumberMobile, "13912345678"});
        const std::string saved = vcard::write(edited);
        const auto back = vcard::parse(saved);
        // An unchanged problem count shows the writer added no undecodable text of its own.
        EXPECT_EQ(back.problems.size(), e.problems) << "undecodable text stays as it was, nothing more";
        ASSERT_EQ(back.contacts.size(), read.size());
        EXPECT_EQ(back.contacts[0].phoneNumbers, edited[0].phoneNumbers);
        EXPECT_EQ(back.contacts[0].identifier, read[0].identifier);
        // The edited card must still contain each of its original lines somewhere, not just its
        // phone numbers.
        for (const auto& line : read[0].cardLines)
            EXPECT_NE(std::find(back.contacts[0].cardLines.begin(), back.contacts[0].cardLines.end(), line),
                      back.contacts[0].cardLines.end())
                << line;
        for (size_t i = 1; i < read.size(); ++i) {
            EXPECT_EQ(back.contacts[i].cardLines, read[i].cardLines);
            EXPECT_EQ(back.contacts[i].identifier, read[i].identifier);
        }
        // Writing what was just parsed must be idempotent, byte for byte.
        EXPECT_EQ(vcard::write(back.contacts), saved);
    }
    // Where the export already is what the writer writes (CR LF, short lines), the untouched card is its very bytes.
    const std::string gbk = fixture("gbk-21.vcf");
    auto contacts = vcard::parse(gbk).contacts;
    contacts[0].givenName = "三丰";
    const std::string saved = vcard::write(contacts);
    // The search starts at 1 to skip the first card. The second card, from its BEGIN to the end of
    // the file, must appear verbatim in the output.
    EXPECT_NE(saved.find(gbk.substr(gbk.find("BEGIN:VCARD", 1))), std::string::npos);
    // The edited card keeps this line in its original GBK bytes rather than converting it.
    EXPECT_NE(saved.find("ADR;HOME;CHARSET=GBK:;;\xC8\xCB\xC3\xF1"), std::string::npos) << "kept in its charset";
    EXPECT_EQ(vcard::parse(saved).contacts[0].compositeName(), "张三丰");
}

// The faults of the old writer: a fold after the "=" of an escape, a line end taken into a value, and text that
// is not UTF-8 making the fold go back to the start of the line forever.
TEST(VCard, FoldsNeverSplitACharacterOrAnEscapeAndAlwaysAdvance) {
    Contact c;
    c.identifier = "fold";
    // 100 ASCII bytes plus 32 three-byte characters make 196 bytes, so folds must fall between
    // characters.
    c.familyName = std::string(100, 'x') + "张张张张张张张张张张张张张张张张张张张张张张张张张张张张张张张张";
    c.givenName = std::string(80, '\xB0');  // not UTF-8: written as U+FFFD, never looping
    // Each escape is 9 bytes, 40 of them make 360, and 0 to 2 leading ';' shift where the escapes
    // sit relative to each 75-byte fold.
    for (int shift = 0; shift < 3; ++shift)
        c.otherProperties.push_back(std::string("ADR;ENCODING=QUOTED-PRINTABLE:") + std::string(shift, ';') + [] {
            std::string v;
            for (int i = 0; i < 40; ++i) v += "=E5=B8=82";
            return v;
        }());
    c.otherProperties.push_back(std::string("X-RAW:") + std::string(200, '\xA1'));  // kept as it is, GBK or not
    // A one-second bound turns a fold loop that never advances into a failure instead of a hang.
    const auto start = std::chrono::steady_clock::now();
    const std::string text = vcard::write({c});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));

    size_t lineStart = 0;
    for (size_t end; (end = text.find("\r\n", lineStart)) != std::string::npos; lineStart = end + 2) {
        const std::string_view line = std::string_view(text).substr(lineStart, end - lineStart);
        EXPECT_LE(line.size(), 75u);
        // The raw X-RAW bytes are kept as they are, so only the other lines must be valid UTF-8.
        if (line.find("X-RAW") == std::string_view::npos && line.find('\xA1') == std::string_view::npos)
            EXPECT_TRUE(vcard::isUtf8(line)) << line;
        for (size_t eq = line.find('='); eq != std::string_view::npos; eq = line.find('=', eq + 1)) {
            // Skips the '=' inside parameters such as ENCODING=, before the first colon.
            if (line.find("ENCODING=") != std::string_view::npos && eq < line.find(':')) continue;
            // Either the '=' ends the line as a soft break, or both hex digits follow it on the
            // same line.
            EXPECT_TRUE(eq + 1 == line.size() || eq + 2 < line.size()) << "an escape split: " << line;
        }
    }
    const auto back = vcard::parse(text);
    ASSERT_EQ(back.contacts.size(), 1u);
    // The given name is not compared, because it comes back with replacement characters.
    EXPECT_EQ(back.contacts[0].familyName, c.familyName);
    EXPECT_EQ(back.contacts[0].otherProperties, c.otherProperties);
    EXPECT_EQ(vcard::write(back.contacts), text);
}

TEST(VCard, LineBreaksInValuesAreWrittenAsOne) {
    Contact c;
    c.identifier = "cr";
    // CR LF, CR, LF and a trailing CR must each read back as a single LF.
    c.givenName = "a\r\nb\rc\nd\r";
    // Labels are normalised as well as values, and a "tel:" value with a 3.0 label comes back with
    // its prefix intact.
    c.phoneNumbers = {{"宿舍\r", "110\r"}, {"home", "tel:119"}};
    const std::string first = vcard::write({c});
    const auto back = vcard::parse(first).contacts.at(0);
    EXPECT_EQ(back.givenName, "a\nb\nc\nd\n");
    EXPECT_EQ(back.phoneNumbers, (std::vector<platform::LabeledPhoneNumber>{{"宿舍\n", "110\n"}, {"home", "tel:119"}}));
    EXPECT_EQ(vcard::write({back}), first);
}

TEST(VCard, CardsBeyondTheBoundsAreProblemsNotMemory) {
    // One byte over the line limit is enough to reject the whole card.
    const std::string huge(vcard::kMaxLineBytes + 1, 'a');
    const auto parsed = vcard::parse("BEGIN:VCARD\r\nN:大;卡;;;\r\nNOTE:" + huge +
                                     "\r\nEND:VCARD\r\nBEGIN:VCARD\r\nN:小;卡;;;\r\nEND:VCARD\r\n");
    // The oversized card is dropped with a single problem, and reading continues with the next
    // card.
    ASSERT_EQ(parsed.contacts.size(), 1u);
    EXPECT_EQ(parsed.contacts[0].familyName, "小");
    ASSERT_EQ(parsed.problems.size(), 1u);
    EXPECT_NE(parsed.problems[0].find("larger than"), std::string::npos);

    Contact c;
    c.familyName = "大";
    // Image data of exactly kMaxCardBytes grows under base64 past the card limit. write then
    // returns an empty string and names the contact in the problem.
    c.imageData = std::string(vcard::kMaxCardBytes, 'p');
    std::string problem;
    EXPECT_EQ(vcard::write({c}, &problem), "");
    EXPECT_NE(problem.find("大"), std::string::npos);
}

}  // namespace
