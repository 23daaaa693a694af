/*
 * Answers the app's account requests: each path maps through Routes to a handler, the ordered keys
 * its body must carry, and the secret the token digest is checked against. handle() sweeps expired
 * store entries and old limits at most once per interval, then passes the request to dispatch().
 * dispatch() parses the body, checks the signature (a shared constant for sign-in and registration
 * paths, the number's session token for the rest), calls the handler and logs the outcome.
 * Handlers read and write AccountStore, use limits_ for lockouts and code quotas, and answer JSON
 * with a result code and msg, except two replies that carry no result. Verification codes pass
 * from requestVerify to verifyValid and then to registerUser or resetPassword, which delete the
 * code they use.
 */
#include "AccountService.h"

#include <chrono>
#include <map>
#include <stdexcept>

#include "PasswordHash.h"
#include "Random.h"
#include "protocol/PasswordRule.h"
#include "protocol/Signing.h"

using Json = AccountService::Json;

// Holds the sent values under their route keys. operator[] uses at(), so a name that is not among
// the route's keys throws std::out_of_range, which handle() answers as a server error.
struct AccountService::Request {
    std::map<std::string, std::string> values;
    const std::string& operator[](const std::string& key) const { return values.at(key); }
};

namespace {

// Constant digests use options_.signingConstant; Session digests use a session token of the
// request's number.
enum class SignedWith { Constant, Session };

struct Route {
    const char* path;
    std::vector<std::string> keys;  // the sent pairs, in order; the token pair follows them in the digest
    SignedWith signedWith;
    // Called through the member pointer in dispatch() once the signature checks out.
    Json (AccountService::*handler)(const AccountService::Request&);
};

// Seconds since the epoch as a double, the same unit as every expiry and lifetime compared with
// now().
double systemTime() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A number from a request as it may stand in a log line: no line breaks or other control characters of its own.
std::string printable(const std::string& text) {
    // Truncates to 64 characters first, then replaces every control character, DEL included, with
    // '?'.
    std::string out = text.substr(0, 64);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

// The ordinary reply shape: a numeric result plus a message.
Json reply(int code, const std::string& msg) {
    return Json{{"result", code}, {"msg", msg}};
}

// A code that does not verify is answered without a result: the app shows "验证失败" for exactly that reply (a
// result code other than 200 reaches none of its handlers, and the user would see nothing).
Json wrongCode() {
    return Json{{"msg", "validcode error"}};
}

// Without a result too: the app says "暂无可用转接码" for exactly that reply and turns its switch back.
Json noTransferCode() {
    return Json{{"msg", "no transfer code"}};
}

// Passwords hold 6 to 12 characters, the rule the app's password fields state.
bool passwordAcceptable(const std::string& password) {
    return password_rule::lengthAcceptable(password);
}

}  // namespace

class Routes {
public:
    // Built once on first use as a function-local static; find() compares paths one by one against
    // it.
    static const std::vector<Route>& all() {
        using S = AccountService;
        // The first key of every route is the user number, which dispatch() takes for logging and
        // the session check. Key case differs between routes ("user" against "User"), and handlers
        // must use the exact names listed.
        static const std::vector<Route> routes{
            {"/kdwlogin", {"user", "pwd", "appver", "imsi", "ip"}, SignedWith::Constant, &S::login},
            {"/kdwrelogin", {"user", "appver", "imsi", "ip"}, SignedWith::Constant, &S::relogin},
            {"/downenterprisephonebook", {"user"}, SignedWith::Session, &S::directory},
            {"/requestverify", {"user", "appver", "bussiness"}, SignedWith::Constant, &S::requestVerify},
            {"/verifyvalid", {"user", "appver", "validcode", "validid"}, SignedWith::Constant, &S::verifyValid},
            {"/userregister", {"user", "pwd", "appver", "imsi", "mobilenum"}, SignedWith::Constant, &S::registerUser},
            {"/kdwresetpwd", {"User", "Pwd", "appver", "validid"}, SignedWith::Constant, &S::resetPassword},
            {"/kdwchangepwd", {"User", "Pwd", "newpwd"}, SignedWith::Session, &S::changePassword},
            {"/getAppCallconfig", {"user"}, SignedWith::Session, &S::callConfig},
            {"/kdwgettransfernum", {"user", "account", "appver"}, SignedWith::Session, &S::getTransferNumber},
            {"/kdwcanceltransfer", {"user", "account", "appver"}, SignedWith::Session, &S::cancelTransfer},
            {"/kdwsetani", {"User", "appver", "ani"}, SignedWith::Session, &S::setAni},
        };
        return routes;
    }
    static const Route* find(const std::string& path) {
        for (const Route& r : all())
            if (path == r.path) return &r;
        return nullptr;
    }
};

// How often ended sessions, used or expired codes and old limits are swept away.
constexpr double kCleanUpInterval = 60;

// limits_ is seeded from options_.limits after options_ has been moved in, which relies on
// options_ being declared before limits_.
AccountService::AccountService(AccountStore& store, ServiceOptions options, Log log)
    : store_(store), options_(std::move(options)), log_(std::move(log)), limits_(options_.limits) {}

double AccountService::now() const {
    // An injected clock, when set, replaces system time everywhere the service reads the time.
    return options_.clock ? options_.clock() : systemTime();
}

void AccountService::sessionsChanged() {
    if (onSessionsChanged_) onSessionsChanged_();
}

bool AccountService::knowsPath(const std::string& path) {
    return Routes::find(path) != nullptr;
}

Json AccountService::handle(const std::string& path, const std::string& body, const std::string& address) {
    Json out;
    try {
        const double time = now();
        // At most one sweep per interval: after a sweep at t=100, a request at t=130 skips it and
        // one at t=160 sweeps again.
        if (time - lastCleanUp_ >= kCleanUpInterval) {
            lastCleanUp_ = time;
            store_.deleteExpired(time);
            limits_.forgetOld(time);
        }
        out = dispatch(path, body, address);
    } catch (const std::exception& e) {
        log_(path + " failed: " + e.what());
        out = reply(result::kServerError, "server error");
    }
    return out;
}

Json AccountService::dispatch(const std::string& path, const std::string& body, const std::string& address) {
    // Kept in a member so requestVerify can count codes per sending address; it is overwritten by
    // each request.
    address_ = address;
    const Route* route = Routes::find(path);
    if (!route) return reply(result::kBadRequest, "unknown path");
    // Yields the values in key order, or nothing when the body lacks them; a malformed body is
    // refused before any signature check.
    const auto values = signing::sentValues(body, route->keys);
    if (!values) {
        log_(path + ": malformed request");
        return reply(result::kBadRequest, "bad request");
    }
    Request request;
    for (size_t i = 0; i < route->keys.size(); ++i) request.values[route->keys[i]] = (*values)[i];
    const std::string& number = values->front();
    const std::string shown = printable(number);

    if (route->signedWith == SignedWith::Constant) {
        if (!signing::digestMatches(body, "token", options_.signingConstant)) {
            log_(path + " " + shown + ": bad secret");
            return reply(result::kBadSignature, "secret error");
        }
    } else if (auto refused = checkSession(body, number)) {
        log_(path + " " + shown + ": " + refused->value("msg", ""));
        return *refused;
    }
    Json out = (this->*route->handler)(request);
    // The result-less replies (wrong code, no transfer code) are logged as "no result".
    log_(path + " " + shown + " -> " + (out.contains("result") ? out["result"].dump() : std::string("no result")));
    return out;
}

// Tries the active session's token first and accepts it unless it has expired. Otherwise it looks
// for a non-active session whose token signed the body: if the active session is on another imsi,
// the user signed in elsewhere; otherwise that session ended. With no match at all, a number with
// no active session is not logged in, and one with an active session sent a bad signature.
std::optional<Json> AccountService::checkSession(const std::string& body, const std::string& number) {
    const auto active = store_.activeSession(number);
    if (active && signing::digestMatches(body, "token", active->token)) {
        if (active->expires < now()) return reply(result::kWrongPassword, "session expired");
        return std::nullopt;
    }
    for (const Session& s : store_.sessions(number)) {
        if (s.active || !signing::digestMatches(body, "token", s.token)) continue;
        if (active && active->imsi != s.imsi) return reply(result::kSignedInElsewhere, "wrong imsi!");
        return reply(result::kWrongPassword, "session ended");
    }
    if (!active) return reply(result::kWrongPassword, "not logged in");
    return reply(result::kBadSignature, "secret error");
}

// Writes out only when the user's enterprise exists and has the app enabled, so the caller's
// Enterprise is valid exactly when nothing is returned.
std::optional<Json> AccountService::enterpriseOf(const User& user, Enterprise& out) {
    auto e = user.enterpriseId ? store_.enterprise(*user.enterpriseId) : std::nullopt;
    if (!e) return reply(result::kNoEnterprise, "user in no enterprise");
    if (!e->appEnabled) return reply(result::kServiceClosed, "app service closed");
    out = *e;
    return std::nullopt;
}

std::optional<Json> AccountService::memberOf(const std::string& number, User& user, Enterprise& enterprise) {
    auto found = store_.user(number);
    if (!found) return reply(result::kUnknownUser, "user not found");
    user = *found;
    return enterpriseOf(user, enterprise);
}

Json AccountService::loginReply(const User& user, const std::string& imsi, bool relogin) {
    Enterprise enterprise;
    // The enterprise is checked before any session is made, so a refused user is left with no new
    // session.
    if (auto refused = enterpriseOf(user, enterprise)) return *refused;

    const double expires = now() + options_.sessionLifetime;
    const auto active = store_.activeSession(user.number);
    // Every login and relogin starts a session of its own, so what was derived from the last token (the push
    // broker's password) changes with it. A relogin's earlier session is the same device's: it ends.
    const std::string token = secure_random::hexToken(16);
    // A plain login does not delete the earlier active session here.
    if (relogin && active) store_.deleteSession(active->token);
    store_.startSession(Session{token, user.number, imsi, expires, true});
    // A sign-in from a different imsi than the active session's is reported to onSessionMoved_
    // when that callback is set.
    if (active && active->imsi != imsi && onSessionMoved_) onSessionMoved_(user.number, active->imsi, imsi);
    sessionsChanged();
    return Json{{"result", result::kOk},
                {"msg", "success"},
                {"token", token},
                {"extension", user.extension},
                {"password", user.sipPassword},
                {"serverip", options_.sipAddress},
                {"serverport", options_.sipPort},
                {"enterpriseid", enterprise.id},
                {"enterprisename", enterprise.name}};
}

Json AccountService::login(const Request& r) {
    // The lockout is counted per number, apart from the one changePassword keeps.
    const std::string lock = "login " + r["user"];
    if (limits_.locked(lock, now())) return reply(result::kTryLater, "too many wrong passwords, try later");
    const auto user = store_.user(r["user"]);
    // An unknown number, a number without a password hash and a wrong password all get the same
    // reply and each counts as a failure.
    if (!user || !user->passwordHash || !passwords::verify(r["pwd"], *user->passwordHash)) {
        limits_.failed(lock, now());
        return reply(result::kWrongPassword, "wrong user or password");
    }
    limits_.succeeded(lock);
    return loginReply(*user, r["imsi"], false);
}

Json AccountService::relogin(const Request& r) {
    const auto user = store_.user(r["user"]);
    const auto active = store_.activeSession(r["user"]);
    // A relogin carries no password: it needs an unexpired active session on the same imsi, plus
    // the constant signature.
    if (!user || !active || active->expires < now()) return reply(result::kWrongPassword, "not logged in");
    if (active->imsi != r["imsi"]) return reply(result::kSignedInElsewhere, "wrong imsi!");
    return loginReply(*user, r["imsi"], true);
}

Json AccountService::directory(const Request& r) {
    User user;
    Enterprise enterprise;
    if (auto refused = memberOf(r["user"], user, enterprise)) return *refused;
    Json out = reply(result::kOk, "success");
    // The store's directory fields are merged into the success reply beside result and msg.
    out.update(store_.directory(enterprise.id));
    return out;
}

Json AccountService::requestVerify(const Request& r) {
    const std::string& number = r["user"];
    const std::string& business = r["bussiness"];
    // A code goes to a phone number; anything else would end in an account without one.
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return reply(result::kBadRequest, "bad number");
    const auto user = store_.user(number);
    const bool registered = user && user->passwordHash;
    // "1" asks for a registration code and is refused for a registered number; "forget" asks for a
    // reset code and needs one.
    if (business == "1") {
        if (registered) return reply(result::kAlreadyRegistered, "number already registered");
    } else if (business == "forget") {
        if (!registered) return reply(result::kUnknownUser, "user not found");
    } else {
        return reply(result::kBadRequest, "unknown business");
    }
    // The quota is charged only after the number and business pass, so refused requests use none
    // of it.
    if (!limits_.takeCode(number, address_, now())) {
        log_("验证码 " + printable(number) + " 请求过于频繁");
        return reply(result::kTryLater, "too many codes, try later");
    }
    // Holds an id, the number, the business, a six-digit code, its expiry, zero failures, and two
    // false flags.
    Verification v{secure_random::hexToken(16),   number, business, secure_random::digits(6),
                   now() + options_.codeLifetime, 0,      false,    false};
    store_.addVerification(v);
    // In place of an SMS.
    log_("验证码 " + printable(number) + " " + v.code);
    Json out = reply(result::kOk, "success");
    // Only the id is returned; the code itself reaches nobody through the reply.
    out["validid"] = v.validid;
    return out;
}

Json AccountService::verifyValid(const Request& r) {
    auto v = store_.verification(r["validid"]);
    // Every refusal gets the same reply. Once failures reach codeAttempts, even the right code is
    // refused: with codeAttempts 3, three wrong tries lock the code.
    if (!v || v->number != r["user"] || v->used || v->expires < now() || v->failures >= options_.codeAttempts)
        return wrongCode();
    if (v->code != r["validcode"]) {
        ++v->failures;
        store_.saveVerification(*v);
        return wrongCode();
    }
    // Marked verified but not used; registerUser or resetPassword consumes it later.
    v->verified = true;
    store_.saveVerification(*v);
    return reply(result::kOk, "success");
}

std::optional<Verification> AccountService::usableVerification(const std::string& validid, const std::string& number,
                                                               const std::string& business) {
    auto v = store_.verification(validid);
    // Usable means the same number and business, verified, not used and not expired.
    if (!v || v->number != number || v->business != business || !v->verified || v->used || v->expires < now())
        return std::nullopt;
    return v;
}

Json AccountService::registerUser(const Request& r) {
    const std::string& number = r["user"];
    if (r["mobilenum"] != number) return reply(result::kBadRequest, "bad request");
    // The password rule is checked before the verification search, so a refused password leaves
    // the code unused.
    if (!passwordAcceptable(r["pwd"])) return reply(password_rule::kPasswordRefused, "password of 6 to 12 characters");
    const auto existing = store_.user(number);
    // A stored number without a password hash may still register.
    if (existing && existing->passwordHash) return reply(result::kAlreadyRegistered, "number already registered");
    // The registration request names no verification: the newest verified one of this number counts.
    std::optional<Verification> verified;
    for (const auto& candidate : store_.verificationsOf(number))
        if ((verified = usableVerification(candidate, number, "1"))) break;
    if (!verified) return reply(result::kNotVerified, "number not verified");
    // Deleted before the account is made, so one code cannot register twice.
    store_.deleteVerification(verified->validid);
    store_.addUser(number);
    store_.setPasswordHash(number, passwords::hash(r["pwd"]));
    // Registration ends signed in, with a fresh session like a login's.
    return loginReply(*store_.user(number), r["imsi"], false);
}

Json AccountService::resetPassword(const Request& r) {
    const std::string& number = r["User"];
    // Checked before the verification is deleted, so a refused password keeps the code usable for
    // another try.
    if (!passwordAcceptable(r["Pwd"])) return reply(password_rule::kPasswordRefused, "password of 6 to 12 characters");
    auto v = usableVerification(r["validid"], number, "forget");
    if (!v) return reply(result::kNotVerified, "number not verified");
    store_.deleteVerification(v->validid);
    store_.setPasswordHash(number, passwords::hash(r["Pwd"]));
    // Whoever knew the old password is out: every session of the number ends.
    store_.deleteSessions(number);
    sessionsChanged();
    return reply(result::kOk, "success");
}

Json AccountService::changePassword(const Request& r) {
    const std::string lock = "change " + r["User"];
    // A locked change is answered like a wrong old password: the form stays and says so.
    if (limits_.locked(lock, now()))
        return reply(password_rule::kOldPasswordWrong, "too many wrong passwords, try later");
    const auto user = store_.user(r["User"]);
    if (!user || !user->passwordHash || !passwords::verify(r["Pwd"], *user->passwordHash)) {
        limits_.failed(lock, now());
        return reply(password_rule::kOldPasswordWrong, "wrong old password");
    }
    // The lock is cleared once the old password matches, even if the new one is then refused.
    limits_.succeeded(lock);
    if (!passwordAcceptable(r["newpwd"]))
        return reply(password_rule::kPasswordRefused, "password of 6 to 12 characters");
    store_.setPasswordHash(user->number, passwords::hash(r["newpwd"]));
    // The session that made the change is the active one (its token signed the request): it stays, the others end.
    store_.deleteInactiveSessions(user->number);
    return reply(result::kOk, "success");
}

Json AccountService::callConfig(const Request& r) {
    User user;
    Enterprise enterprise;
    if (auto refused = memberOf(r["user"], user, enterprise)) return *refused;
    Json out = reply(result::kOk, "success");
    // The enterprise's forwarding numbers go under "code".
    out["code"] = store_.forwardingNumbers(enterprise.id);
    return out;
}

Json AccountService::getTransferNumber(const Request& r) {
    User user;
    Enterprise enterprise;
    if (auto refused = memberOf(r["user"], user, enterprise)) return *refused;
    // The sent account must equal the user's enterprise id.
    if (r["account"] != enterprise.id) return reply(result::kBadRequest, "wrong enterprise");
    if (!enterprise.transferCode) return noTransferCode();
    // Transfer is switched on in the store before the code is returned.
    store_.setTransfer(user.number, true);
    Json out = reply(result::kOk, "success");
    out["transfernum"] = *enterprise.transferCode;
    return out;
}

Json AccountService::cancelTransfer(const Request& r) {
    const auto user = store_.user(r["user"]);
    if (!user) return reply(result::kUnknownUser, "user not found");
    // Cancelling checks only that the account matches the user's enterprise id; the enterprise
    // itself is not looked up.
    if (!user->enterpriseId || r["account"] != *user->enterpriseId)
        return reply(result::kBadRequest, "wrong enterprise");
    store_.setTransfer(user->number, false);
    return reply(result::kOk, "success");
}

Json AccountService::setAni(const Request& r) {
    const auto user = store_.user(r["User"]);
    if (!user) return reply(result::kUnknownUser, "user not found");
    const std::string& ani = r["ani"];
    // Callees see either the user's own number or the enterprise's number.
    if (ani != user->number && (!user->enterpriseId || ani != *user->enterpriseId))
        return reply(result::kBadRequest, "bad ani");
    store_.setAni(user->number, ani);
    return reply(result::kOk, "success");
}
