#include "platform/VCard.h"

#include <gtest/gtest.h>

namespace {

using platform::Contact;
namespace vcard = platform::vcard;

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
    c.imageData = std::string("\xFF\xD8\xFF\x00\x01\x02 jpeg", 12);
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
    longName.familyName = std::string(60, 'x') + "张张张张张张张张张张张张张张张张张张张张张张张张张张张张张张";

    const std::vector<Contact> contacts{sample(), plain, longName};
    const std::string text = vcard::write(contacts);

    EXPECT_EQ(text.rfind("BEGIN:VCARD\r\nVERSION:3.0\r\n", 0), 0u);
    EXPECT_NE(text.find("FN:Bob Lee\r\n"), std::string::npos);
    EXPECT_NE(text.find("TEL;TYPE=IPHONE,CELL,VOICE:+86 138-iPhone\r\n"), std::string::npos);
    size_t lineStart = 0;
    for (size_t end; (end = text.find("\r\n", lineStart)) != std::string::npos; lineStart = end + 2)
        EXPECT_LE(end - lineStart, 75u) << "lines are folded";

    const auto parsed = vcard::parse(text);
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
    EXPECT_EQ(zhang.phoneNumbers, (std::vector<platform::LabeledPhoneNumber>{
                                      {"mobile", "138 0000 1111"}, {"iPhone", "139 0000 2222"}, {"门卫", "010 1234"}}));
    EXPECT_EQ(zhang.imageData, std::string("\xFF\xD8\xFF\xE0\x00", 5));
    EXPECT_EQ(zhang.otherProperties,
              (std::vector<std::string>{"item3.EMAIL;type=INTERNET:z@x.cn", "item3.X-ABLabel:_$!<Other>!$_"}));

    const Contact& li = parsed.contacts[1];
    EXPECT_EQ(li.familyName, "李");
    EXPECT_EQ(li.givenName, "四");
    EXPECT_EQ(li.phoneNumbers,
              (std::vector<platform::LabeledPhoneNumber>{{"mobile", "13700000000"}, {"work fax", "010-8888"}}));

    const Contact& bob = parsed.contacts[2];
    EXPECT_EQ(bob.phoneNumbers, (std::vector<platform::LabeledPhoneNumber>{{"mobile", "+86-136-0000-0000"}}));
    EXPECT_EQ(bob.imageData, std::string("\xFF\xD8\xFF\xE0\x00", 5));

    EXPECT_EQ(parsed.contacts[3].givenName, "楼下便利店");
    EXPECT_EQ(parsed.contacts[3].phoneNumbers.at(0).label, "other");
}

// Cards without UID (every phone export) get an identifier from their text: the same on every reading, distinct
// for two identical cards.
TEST(VCard, IdentifiersOfCardsWithoutUidAreStable) {
    const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:王;五;;;\r\nTEL:1\r\nEND:VCARD\r\n";
    const std::string other = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:赵;六;;;\r\nTEL:2\r\nEND:VCARD\r\n";
    const auto first = vcard::parse(card + other + card);
    const auto second = vcard::parse(card + other + card);
    ASSERT_EQ(first.contacts.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(first.contacts[i].identifier, second.contacts[i].identifier);
    EXPECT_NE(first.contacts[0].identifier, first.contacts[1].identifier);
    EXPECT_NE(first.contacts[0].identifier, first.contacts[2].identifier);
}

TEST(VCard, DamagedTextKeepsTheReadableCards) {
    const std::string good = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:王;五;;;\r\nTEL:13700000000\r\nEND:VCARD\r\n";
    const std::string text = std::string("garbage before\r\n\0\xFF\xFE\r\n", 21) + good +
                             "BEGIN:VCARD\r\nN:断;开;;;\r\n" +  // no END: the next BEGIN closes it
                             good + "BEGIN:VCARD\r\nthis is not a content line\r\nN:李;四\r\nEND:VCARD\r\n" +
                             "BEGIN:VCARD\r\nN:半;截;;;\r\nTEL:1380";  // cut off while being written
    const auto parsed = vcard::parse(text);
    ASSERT_EQ(parsed.contacts.size(), 3u);
    EXPECT_EQ(parsed.contacts[0].familyName, "王");
    EXPECT_EQ(parsed.contacts[1].familyName, "王");
    EXPECT_EQ(parsed.contacts[2].familyName, "李");
    EXPECT_EQ(parsed.problems.size(), 3u);

    // Cut anywhere, a file gives only whole cards and never more than it holds.
    const std::string file = vcard::write({parsed.contacts[0], parsed.contacts[2]});
    for (size_t cut = 0; cut <= file.size(); ++cut) {
        const auto prefix = vcard::parse(std::string_view(file).substr(0, cut));
        ASSERT_LE(prefix.contacts.size(), 2u);
        for (const auto& c : prefix.contacts) EXPECT_FALSE(c.familyName.empty()) << cut;
    }
}

}  // namespace
