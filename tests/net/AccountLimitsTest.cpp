// The account service's limits on guessing and its sessions, on a clock of the test's own: codes asked for, wrong
// passwords, sessions that a password reset or change ends, codes and sessions that are deleted.
#include <gtest/gtest.h>

#include <fstream>

#include "AccountService.h"
#include "AccountStore.h"
#include "platform/Settings.h"
#include "protocol/Signing.h"

namespace {

// Logins with this number and password succeed in these tests, so the seed file holds this account
// with this password.
const std::string kDemo = "13800000000";
const std::string kPassword = "kelang123";

// `now` is the only time the service sees, because `options.clock` reads it, so a test moves time
// by adding seconds to it. Every line the service logs lands in `log`, which is where `reset`
// finds the code that was sent.
struct Limits : ::testing::Test {
    double now = 1'800'000'000;
    AccountStore store{":memory:"};
    std::vector<std::string> log;
    std::unique_ptr<AccountService> service;

    // The store is seeded before the service is built on it. The signing constant comes from the
    // same setting the request helpers sign with, so both sides agree.
    void SetUp() override {
        std::ifstream seed(std::string(KELANG_SOURCE_DIR) + "/dev/seed.json");
        store.loadSeed(nlohmann::json::parse(seed));
        ServiceOptions options;
        options.signingConstant = constant();
        options.clock = [this] { return now; };
        service = std::make_unique<AccountService>(store, options, [this](const std::string& l) { log.push_back(l); });
    }

    static std::string constant() { return platform::Settings::value(platform::Setting::SigningConstant); }

    // Calls `handle` directly with a signed body, without HTTP. `address` stands in for the
    // client's address, which the per-address limits are counted against.
    nlohmann::ordered_json post(const std::string& path, const std::vector<std::string>& keys,
                                const std::vector<std::string>& values, const std::string& address = "127.0.0.1") {
        return service->handle(path, signing::signedBody(keys, values), address);
    }
    nlohmann::ordered_json login(const std::string& password, const std::string& imsi = "device-a") {
        return post("/kdwlogin", {"user", "pwd", "appver", "imsi", "ip", "token"},
                    {kDemo, password, "1.0.0", imsi, "", constant()});
    }
    // Returns the "result" field, or 0 when the reply has none.
    int relogin(const std::string& imsi) {
        return post("/kdwrelogin", {"user", "appver", "imsi", "ip", "token"}, {kDemo, "1.0.0", imsi, "", constant()})
            .value("result", 0);
    }
    // The key is spelled "bussiness", as the service reads it. "forget" is the recovery business;
    // other tests pass "1".
    nlohmann::ordered_json requestCode(const std::string& number, const std::string& business = "forget",
                                       const std::string& address = "127.0.0.1") {
        return post("/requestverify", {"user", "appver", "bussiness", "token"}, {number, "1.0.0", business, constant()},
                    address);
    }
    // Unlike the other requests, these keys are capitalised ("User", "Pwd"), and the token is a
    // session token from a login rather than the signing constant.
    int change(const std::string& token, const std::string& old, const std::string& fresh) {
        return post("/kdwchangepwd", {"User", "Pwd", "newpwd", "token"}, {kDemo, old, fresh, token}).value("result", 0);
    }
    // A password reset through a code, as the recovery screens do it; the verification's id.
    std::string reset(const std::string& fresh) {
        const std::string validid = requestCode(kDemo).value("validid", "");
        std::string code;
        for (const auto& line : log)
            if (line.rfind("验证码 ", 0) == 0) code = line.substr(line.rfind(' ') + 1);
        EXPECT_EQ(post("/verifyvalid", {"user", "appver", "validcode", "validid", "token"},
                       {kDemo, "1.0.0", code, validid, constant()})
                      .value("result", 0),
                  200);
        EXPECT_EQ(post("/kdwresetpwd", {"User", "Pwd", "appver", "validid", "token"},
                       {kDemo, fresh, "1.0.0", validid, constant()})
                      .value("result", 0),
                  200);
        return validid;
    }
};

}  // namespace

// Trace: five wrong passwords give 101, and the right one is then refused too. At 15 × 60 − 1 =
// 899 s it is still refused, and at 900 s it is accepted. The old-password check of a change keeps
// its own count: five misses lock changes (123) while logins still succeed, until another 900 s
// pass.
TEST_F(Limits, FiveWrongPasswordsLockEvenTheRightOneUntilTheLockEnds) {
    for (int i = 0; i < 5; ++i) EXPECT_EQ(login("wrong-one").value("result", 0), 101) << i;
    EXPECT_EQ(login(kPassword).value("result", 0), 101);
    now += 15 * 60 - 1;
    EXPECT_EQ(login(kPassword).value("result", 0), 101);
    now += 1;
    const auto in = login(kPassword);
    EXPECT_EQ(in.value("result", 0), 200);

    // The old-password check of a password change is locked the same way, apart from logins.
    const std::string token = in.value("token", "");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(change(token, "wrong-one", "kelang456"), 123) << i;
    EXPECT_EQ(change(token, kPassword, "kelang456"), 123);
    EXPECT_EQ(login(kPassword).value("result", 0), 200);
    now += 15 * 60;
    EXPECT_EQ(change(login(kPassword).value("token", ""), kPassword, "kelang456"), 200);
}

// Four misses followed by the right password, repeated three times, never reach the lock, so a
// success clears the count of misses.
TEST_F(Limits, AFailureRunEndsWithTheRightPassword) {
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 4; ++i) EXPECT_EQ(login("wrong-one").value("result", 0), 101);
        EXPECT_EQ(login(kPassword).value("result", 0), 200) << round;
    }
}

// Trace: the first code is at t0. At t0+59 a code is refused, and at t0+60 one is given (the 2nd).
// The loop gives the 3rd to 10th at t0+120 … t0+540, and the 11th at t0+600 is refused. Adding
// 86400 − 600 reaches t0+86400, one day after the first code, and a code is given again.
TEST_F(Limits, CodesComeOncePerMinuteAndAFewADay) {
    EXPECT_EQ(requestCode(kDemo).value("result", 0), 200);
    now += 59;
    EXPECT_EQ(requestCode(kDemo).value("result", 0), 101);
    now += 1;
    EXPECT_EQ(requestCode(kDemo).value("result", 0), 200);
    // Ten a day for one number: the eleventh waits until the first is a day old.
    for (int i = 2; i < 10; ++i) {
        now += 60;
        EXPECT_EQ(requestCode(kDemo).value("result", 0), 200) << i;
    }
    now += 60;
    EXPECT_EQ(requestCode(kDemo).value("result", 0), 101);
    now += 24 * 3600 - 10 * 60;
    EXPECT_EQ(requestCode(kDemo).value("result", 0), 200);

    // Fifty a day from one address, whatever the numbers.
    int accepted = 0;
    for (int i = 0; i < 60; ++i)
        accepted += requestCode("1390000" + std::to_string(1000 + i), "1", "127.0.0.7").value("result", 0) == 200;
    EXPECT_EQ(accepted, 50);
    EXPECT_EQ(requestCode("13911112222", "1", "127.0.0.8").value("result", 0), 200);
}

// After a reset, relogin from device-a no longer gets 200, the used verification record is
// deleted, and the store holds no session for the number.
TEST_F(Limits, AResetEndsEverySessionOfTheNumber) {
    ASSERT_EQ(login(kPassword, "device-a").value("result", 0), 200);
    const std::string validid = reset("kelang456");
    EXPECT_NE(relogin("device-a"), 200);
    // The used code is gone, not kept.
    EXPECT_FALSE(store.verification(validid));
    EXPECT_TRUE(store.sessions(kDemo).empty());
}

// The change made with device-b's token keeps device-b's session and ends device-a's, leaving
// exactly one session.
TEST_F(Limits, AChangeKeepsItsOwnSessionAndEndsTheOthers) {
    const std::string first = login(kPassword, "device-a").value("token", "");
    const std::string second = login(kPassword, "device-b").value("token", "");
    ASSERT_EQ(store.sessions(kDemo).size(), 2u);
    EXPECT_EQ(change(second, kPassword, "kelang456"), 200);
    EXPECT_EQ(relogin("device-b"), 200);
    EXPECT_NE(relogin("device-a"), 200);
    ASSERT_EQ(store.sessions(kDemo).size(), 1u);
    EXPECT_EQ(store.sessions(kDemo).front().imsi, "device-b");
}

// A relogin returns a new token but replaces its own session, so the count of sessions stays at
// one.
TEST_F(Limits, AReloginStartsANewSessionInPlaceOfItsOwn) {
    const std::string first = login(kPassword, "device-a").value("token", "");
    const auto again =
        post("/kdwrelogin", {"user", "appver", "imsi", "ip", "token"}, {kDemo, "1.0.0", "device-a", "", constant()});
    EXPECT_EQ(again.value("result", 0), 200);
    EXPECT_NE(again.value("token", ""), first);
    EXPECT_EQ(store.sessions(kDemo).size(), 1u);
}

// Eight days later, a code request for another number is enough to find both the expired session
// and the expired code deleted.
TEST_F(Limits, ExpiredSessionsAndCodesAreDeleted) {
    ASSERT_EQ(login(kPassword).value("result", 0), 200);
    const std::string validid = requestCode(kDemo).value("validid", "");
    ASSERT_TRUE(store.verification(validid));
    now += 8 * 24 * 3600;
    requestCode("13800000010", "1");
    EXPECT_TRUE(store.sessions(kDemo).empty());
    EXPECT_FALSE(store.verification(validid));
}
