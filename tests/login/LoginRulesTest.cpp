/*
 * Checks the login rules: lengths count UTF-16 code units, so one character outside the basic
 * plane counts two, and the diagnostic line keeps the user number but drops the password and the
 * last pair's value.
 */
#include <gtest/gtest.h>

#include "login/LoginRules.h"

TEST(LoginRules, LengthsCountUtf16Units) {
    EXPECT_EQ(login::utf16Length(""), 0u);
    EXPECT_EQ(login::utf16Length("13800000000"), 11u);
    EXPECT_EQ(login::utf16Length("号码"), 2u);
    EXPECT_EQ(login::utf16Length("😀"), 2u);
    EXPECT_EQ(login::utf16Length("é1"), 2u);
}

TEST(LoginRules, TheDiagnosticLineLeavesOutThePasswordAndTheSigningConstant) {
    const auto pairs = login::loginPairs("13800000000", "secret-pw");
    const std::string line = login::describeForLog(pairs);
    EXPECT_NE(line.find("user=13800000000"), std::string::npos);
    EXPECT_EQ(line.find("secret-pw"), std::string::npos);
    EXPECT_EQ(line.find(pairs.values.back()), std::string::npos);
}
