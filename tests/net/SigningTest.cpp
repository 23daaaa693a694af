/*
 * Checks signing::signedBody against the receiver's side, which verifies the digest with
 * digestMatches and reads the values back with sentValues. Both are told the key of the last pair,
 * the one carrying the signing constant, and both fail on a body that holds no digest.
 */
#include <gtest/gtest.h>

#include "protocol/Signing.h"

using signing::signedBody;

TEST(SignedBody, ReceiverChecksTheDigestWithTheLastPairItExpects) {
    // The password value holds both separators, & and =, and the body still verifies.
    const std::string body = signedBody({"user", "pwd", "token"}, {"138", "p&w=d", "kelang.sign.2026"});
    EXPECT_TRUE(signing::digestMatches(body, "token", "kelang.sign.2026"));
    EXPECT_FALSE(signing::digestMatches(body, "token", "kelang.sign.2027"));
    EXPECT_FALSE(signing::digestMatches("user=138&pwd=p&w=d", "token", "kelang.sign.2026")) << "no digest at all";
    EXPECT_TRUE(signing::digestMatches(signedBody({"token"}, {"S"}), "token", "S"));

    std::string tampered = body;
    // Changing one digit of the user's number must break the digest.
    tampered.replace(tampered.find("138"), 3, "139");
    EXPECT_FALSE(signing::digestMatches(tampered, "token", "kelang.sign.2026"));
}

TEST(SignedBody, ReceiverReadsValuesByTheKeysItExpects) {
    const std::string body = signedBody({"user", "pwd", "appver", "token"}, {"138", "a&b=c&appver", "1.0", "T"});
    // The value "a&b=c&appver" holds separators and even a later key's name, yet it comes back
    // whole, because values are looked up by the keys expected in order.
    const auto values = signing::sentValues(body, {"user", "pwd", "appver"});
    ASSERT_TRUE(values);
    EXPECT_EQ(*values, (std::vector<std::string>{"138", "a&b=c&appver", "1.0"}));

    EXPECT_FALSE(signing::sentValues(body, {"user", "pwd", "appver", "imsi"})) << "a missing key";
    // Reordered keys fail as a missing key does, while an empty key list on a body that holds only
    // the constant pair succeeds.
    EXPECT_FALSE(signing::sentValues(body, {"pwd", "user", "appver"})) << "keys out of order";
    EXPECT_FALSE(signing::sentValues("user=138&pwd=x", {"user", "pwd"})) << "no digest";
    EXPECT_TRUE(signing::sentValues(signedBody({"token"}, {"T"}), {}));
}
