#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "common/CString.h"
#include "common/TextFunctions.h"

TEST(RemoveSpecialCharacter, CleansNumbers) {
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"+86 138-0013-8000", "13800138000"},     // prefix, blanks and hyphens
        {"+8 613800138000", "13800138000"},       // the prefix split by a blank closes up, then goes
        {"(010)8888-1234", "01088881234"},        // parentheses, one per pass
        {"（010）【8888】1234#", "01088881234"},  // full-width brackets and a trailing "#"
        {"1380+86138", "1380138"},                // the prefix wherever it stands
        {"+(86)138", "86138"},                    // "+86" only as one sequence
        {"+8+86", "8"},                           // the prefix goes first, then the lone "+"
        {"+8+866", "86"},                         // a closed-up prefix waits a pass; the first "+" goes before it
        {",+8+866", ""},                          // ... or goes in it when the "," was the first to go
        {"+8+8+8666", "86"},                      // one closed-up prefix a pass, from the inside out
        {",,+8+8+8666", ""},                      // ... each in turn while commas go first
        {"1+8+866+86", "186"},                    // the same after a digit
        {"()#《》；", ""},                        // special characters only
        {"ABC-12 d", "ABC12d"},                   // letters stay
        {"１３８", "１３８"},                     // characters outside the set stay
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(text::RemoveSpecialCharacter(c.input), c.expected) << c.input;
}

TEST(RemoveSpecialCharacter, ALongNumberTakesTimeInProportionToItsLength) {
    // A contacts file may hold a TEL line of any length; removing one character per pass over the whole text took
    // over a minute for this one.
    std::string line, expected;
    while (line.size() < 400000) {
        line += "+86 (138)-0013-8000; ";
        expected += "13800138000";
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(text::RemoveSpecialCharacter(line), expected);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(Transform, GivesPinyinInCapitals) {
    EXPECT_EQ(text::transform("张三"), "ZHANG SAN");
    EXPECT_EQ(text::transform("吕"), "LU");  // tone and umlaut marks both go
    EXPECT_EQ(text::transform("Tom Lee"), "TOM LEE");
    EXPECT_EQ(text::transform(""), "");
}

TEST(MD5, GivesLowerCaseHexOfTheUtf8Bytes) {
    EXPECT_EQ(text::returnMD5String(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(text::returnMD5String("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(text::returnMD5String("中"), "aed1dfbc31703955e64806b799b67645");
    EXPECT_EQ(text::returnMD5String(std::string("abc\0def", 7)), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(CString, CopiesUtf8BytesAndKeepsNullAndEmptyApart) {
    char* chinese = text::cStringFromNSString("张三abc");
    ASSERT_NE(chinese, nullptr);
    EXPECT_EQ(std::strlen(chinese), 9u);
    EXPECT_STREQ(chinese, "张三abc");
    text::freeCString(chinese);

    EXPECT_EQ(text::cStringFromNSString(std::nullopt), nullptr);

    char* empty = text::cStringFromNSString("");
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");
    EXPECT_EQ(empty, text::cStringFromNSString("")) << "the empty text is one shared constant";
    text::freeCString(empty);  // leaves the constant alone
    text::freeCString(nullptr);
    EXPECT_STREQ(text::cStringFromNSString(""), "");
}
