#include <gtest/gtest.h>

#include "common/TextFunctions.h"
#include "net/Signing.h"

using signing::signedBody;

TEST(SignedBody, SendsAllPairsButTheLastAndSignsAllOfThem) {
    struct Case {
        const char* name;
        std::vector<std::string> keys, values;
        std::string sent;    // what precedes "&secret="
        std::string signed_; // what the digest is taken of
    };
    const std::vector<Case> cases{
        {"one pair", {"token"}, {"T"}, "", "token=T"},
        {"two pairs", {"user", "token"}, {"13800000000", "T"}, "user=13800000000", "user=13800000000&token=T"},
        {"five pairs",
         {"a", "b", "c", "d", "token"},
         {"1", "2", "3", "4", "T"},
         "a=1&b=2&c=3&d=4",
         "a=1&b=2&c=3&d=4&token=T"},
        {"values as they are",
         {"user", "pwd", "token"},
         {"张三", "a&b=c", "T"},
         "user=张三&pwd=a&b=c",
         "user=张三&pwd=a&b=c&token=T"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string body = signedBody(c.keys, c.values);
        EXPECT_EQ(body, c.sent + "&secret=" + text::returnMD5String(c.signed_));
        EXPECT_EQ(body.find("token"), std::string::npos) << "the last pair never goes on the wire";
    }
}

TEST(SignedBody, ReceiverChecksTheDigestWithTheLastPairItExpects) {
    const std::string body = signedBody({"user", "pwd", "token"}, {"138", "p&w=d", "kelang.sign.2026"});
    EXPECT_TRUE(signing::digestMatches(body, "token", "kelang.sign.2026"));
    EXPECT_FALSE(signing::digestMatches(body, "token", "kelang.sign.2027"));
    EXPECT_FALSE(signing::digestMatches("user=138&pwd=p&w=d", "token", "kelang.sign.2026")) << "no digest at all";
    EXPECT_TRUE(signing::digestMatches(signedBody({"token"}, {"S"}), "token", "S"));

    std::string tampered = body;
    tampered.replace(tampered.find("138"), 3, "139");
    EXPECT_FALSE(signing::digestMatches(tampered, "token", "kelang.sign.2026"));
}

TEST(SignedBody, ReceiverReadsValuesByTheKeysItExpects) {
    const std::string body = signedBody({"user", "pwd", "appver", "token"}, {"138", "a&b=c&appver", "1.0", "T"});
    const auto values = signing::sentValues(body, {"user", "pwd", "appver"});
    ASSERT_TRUE(values);
    EXPECT_EQ(*values, (std::vector<std::string>{"138", "a&b=c&appver", "1.0"}));

    EXPECT_FALSE(signing::sentValues(body, {"user", "pwd", "appver", "imsi"})) << "a missing key";
    EXPECT_FALSE(signing::sentValues(body, {"pwd", "user", "appver"})) << "keys out of order";
    EXPECT_FALSE(signing::sentValues("user=138&pwd=x", {"user", "pwd"})) << "no digest";
    EXPECT_TRUE(signing::sentValues(signedBody({"token"}, {"T"}), {}));
}
