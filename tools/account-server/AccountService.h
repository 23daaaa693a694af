#pragma once
// The account server's protocol: each path's expected pairs, the check of the "secret" digest (against the
// signing constant before login, the user's session token after it) and the reply.
//
// Result codes: 200 success; 101 wrong password, or a session that expired or ended; 118 number already
// registered; 121 user in no enterprise; 122 app service switched off; 102 with msg "wrong imsi!" for a session
// that a login on another device has taken over; 103 bad digest; 104 malformed request; 105 unknown user;
// 120 number not verified; 101 too for a number locked after a run of wrong passwords and for a code asked for
// too soon or too often. A verification code that does not verify (wrong, expired, used up) and a transfer
// request of an enterprise without a transfer code are answered without a result.

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "AccountStore.h"
#include "AttemptLimits.h"

namespace result {
inline constexpr int kOk = 200;
inline constexpr int kWrongPassword = 101;
inline constexpr int kSignedInElsewhere = 102;
inline constexpr int kBadSignature = 103;
inline constexpr int kBadRequest = 104;
inline constexpr int kUnknownUser = 105;
inline constexpr int kAlreadyRegistered = 118;
inline constexpr int kNotVerified = 120;
inline constexpr int kNoEnterprise = 121;
inline constexpr int kServiceClosed = 122;
inline constexpr int kServerError = 500;
// Too many tries for now (codes asked for, wrong passwords): the app shows its wrong-password message for this code.
inline constexpr int kTryLater = 101;
}  // namespace result

struct ServiceOptions {
    std::string signingConstant;
    std::string sipAddress = "127.0.0.1";  // handed out as serverip / serverport
    std::string sipPort = "5060";
    double sessionLifetime = 7 * 24 * 3600;  // seconds
    double codeLifetime = 600;
    int codeAttempts = 5;  // wrong codes before a verification is void
    LimitSettings limits;
    // Seconds since the epoch; the system's clock when empty.
    std::function<double()> clock;
};

class AccountService {
public:
    using Log = std::function<void(const std::string& line)>;
    // A login took the user's session from one device to another (the seam for telling the first device).
    using SessionMoved =
        std::function<void(const std::string& number, const std::string& fromImsi, const std::string& toImsi)>;

    AccountService(AccountStore& store, ServiceOptions options, Log log);

    static bool knowsPath(const std::string& path);
    // The reply to a POST of `body` to `path` from a client at `address`; never throws.
    nlohmann::ordered_json handle(const std::string& path, const std::string& body, const std::string& address = {});

    void setOnSessionMoved(SessionMoved handler) { onSessionMoved_ = std::move(handler); }
    // The set of sessions changed: a login, a relogin, a registration or a password reset (after SessionMoved).
    void setOnSessionsChanged(std::function<void()> handler) { onSessionsChanged_ = std::move(handler); }

    struct Request;
    using Json = nlohmann::ordered_json;

private:
    friend class Routes;
    Json dispatch(const std::string& path, const std::string& body, const std::string& address);
    double now() const;
    void sessionsChanged();
    std::optional<Json> checkSession(const std::string& body, const std::string& number);
    Json loginReply(const User& user, const std::string& imsi, bool relogin);

    Json login(const Request& r);
    Json relogin(const Request& r);
    Json directory(const Request& r);
    Json requestVerify(const Request& r);
    Json verifyValid(const Request& r);
    Json registerUser(const Request& r);
    Json resetPassword(const Request& r);
    Json changePassword(const Request& r);
    Json callConfig(const Request& r);
    Json getTransferNumber(const Request& r);
    Json cancelTransfer(const Request& r);
    Json setAni(const Request& r);

    std::optional<Json> enterpriseOf(const User& user, Enterprise& out);
    // The user and the enterprise whose app service the user may use; otherwise the refusal.
    std::optional<Json> memberOf(const std::string& number, User& user, Enterprise& enterprise);
    std::optional<Verification> usableVerification(const std::string& validid, const std::string& number,
                                                   const std::string& business);

    AccountStore& store_;
    ServiceOptions options_;
    Log log_;
    SessionMoved onSessionMoved_;
    std::function<void()> onSessionsChanged_;
    AttemptLimits limits_;
    std::string address_;  // of the request being answered
    double lastCleanUp_ = 0;
};
