/*
 * Keeps the account server's records in one SQLite file. The constructor creates any missing
 * tables, loadSeed fills an empty store from a JSON seed inside one transaction, and the rest are
 * short queries that turn rows into the structs of AccountStore.h. Sessions and verifications are
 * the changing state: startSession keeps at most one active session per number, and deleteExpired
 * prunes both tables by time. Times are written as six-decimal text, and booleans as "1" or "0".
 */
#include "AccountStore.h"

#include <future>
#include <stdexcept>

#include "PasswordHash.h"

namespace {

using Json = nlohmann::json;

// Every statement is "if not exists", so opening a file that already has these tables keeps its
// data and adds only what is missing.
constexpr const char* kSchema = R"(
create table if not exists enterprise (id text primary key, name text not null, app_enabled integer not null,
                                       transfer_code text);
create table if not exists department (key text primary key, enterprise_id text not null, parent text not null,
                                       name text not null, position integer not null);
create table if not exists directory_entry (key text primary key, enterprise_id text not null,
                                            position integer not null, texts text not null);
create table if not exists forwarding_number (enterprise_id text not null, position integer not null,
                                              type integer not null, num text not null);
create table if not exists user (number text primary key, password_hash text, extension text not null default '',
                                 sip_password text not null default '', enterprise_id text,
                                 transfer_on integer not null default 0, ani text);
create table if not exists session (token text primary key, number text not null, imsi text not null,
                                    expires real not null, active integer not null, started integer not null);
create index if not exists session_number on session (number);
create table if not exists verification (validid text primary key, number text not null, business text not null,
                                         code text not null, expires real not null, failures integer not null,
                                         verified integer not null, used integer not null);
)";

// The 14 directory texts of a person, in the order the app reads them.
constexpr const char* kDirectoryFields[14] = {"department", "name",     "sex",    "cornet", "mobile",
                                              "fixedLine",  "mail",     "fax",    "social", "web",
                                              "other",      "position", "leader", "number"};

// Reads a seed string: a missing or null key gives `fallback`, while any other non-string value
// throws, so a number written as a JSON number is refused rather than converted.
std::string text(const Json& object, const char* key, const std::string& fallback = {}) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return fallback;
    if (!it->is_string()) throw std::runtime_error(std::string("seed: \"") + key + "\" must be text");
    return it->get<std::string>();
}

// Unlike text(), this tells a missing or null key apart from an empty string; a present non-string
// value still throws through text().
std::optional<std::string> optionalText(const Json& object, const char* key) {
    if (!object.contains(key) || object.at(key).is_null()) return std::nullopt;
    return text(object, key);
}

// A missing key counts as an empty list, so the seed may leave out any section; the static array
// outlives the returned reference.
const Json& list(const Json& object, const char* key) {
    static const Json empty = Json::array();
    const auto it = object.find(key);
    if (it == object.end()) return empty;
    if (!it->is_array()) throw std::runtime_error(std::string("seed: \"") + key + "\" must be a list");
    return *it;
}

// The column order must match the select lists of activeSession, sessions and activeSessions:
// token, number, imsi, expires, active.
Session sessionFrom(const SqliteDb::Row& r) {
    return Session{*r[0], *r[1], *r[2], std::stod(*r[3]), *r[4] == "1"};
}

// The column order follows the select in verification(); the flags are the stored "1" or "0".
Verification verificationFrom(const SqliteDb::Row& r) {
    return Verification{*r[0], *r[1], *r[2], *r[3], std::stod(*r[4]), std::stoi(*r[5]), *r[6] == "1", *r[7] == "1"};
}

// Times go to SQLite as text with six decimals, e.g. 600.25 becomes "600.250000".
std::string real(double value) {
    return std::to_string(value);
}

}  // namespace

// WAL journaling lets reads go on while a write is under way; the schema script runs on every
// open.
AccountStore::AccountStore(const std::string& path) : db_(path) {
    db_.script("pragma journal_mode=wal; pragma foreign_keys=on;");
    db_.script(kSchema);
}

// True only when neither enterprise nor user has a single row; sessions and verifications are not
// looked at.
bool AccountStore::isEmpty() {
    return !db_.scalar("select 1 from enterprise union select 1 from user limit 1");
}

// Each password hash is started before the transaction and taken in the same order: the people of
// each enterprise in seed order, then the top-level users. addUser's nextHash relies on both walks
// meeting the passwords identically.
void AccountStore::loadSeed(const Json& seed) {
    if (!seed.is_object()) throw std::runtime_error("seed: not a JSON object");
    // Hashing is deliberately slow; the seed's passwords are hashed side by side so the server starts at once.
    std::vector<std::future<std::string>> hashing;
    auto startHashing = [&](const Json& person) {
        if (const auto password = optionalText(person, "password"))
            hashing.push_back(std::async(std::launch::async, [p = *password] { return passwords::hash(p); }));
    };
    for (const Json& e : list(seed, "enterprises"))
        for (const Json& p : list(e, "people")) startHashing(p);
    for (const Json& u : list(seed, "users")) startHashing(u);
    // The index of the next future to take; it advances only for people with a password, just as
    // startHashing pushed only for them.
    size_t nextHash = 0;

    // Everything up to the commit is one transaction, so any exception leaves none of the seed's
    // rows behind.
    db_.script("begin");
    try {
        auto addUser = [&](const Json& p, const std::optional<std::string>& enterpriseId) {
            const std::string mobile = text(p, "mobile");
            // The mobile becomes the user's number, the primary key, so a person without one is
            // refused.
            if (mobile.empty()) throw std::runtime_error("seed: a person without \"mobile\"");
            const auto password = optionalText(p, "password");
            // get() waits for this person's hash; a person without a password keeps a null hash,
            // which marks a user not yet registered with the app.
            db_.exec(
                "insert into user (number, password_hash, extension, sip_password, enterprise_id) "
                "values (?,?,?,?,?)",
                {mobile, password ? std::optional(hashing.at(nextHash++).get()) : std::nullopt, text(p, "extension"),
                 text(p, "sipPassword"), enterpriseId});
        };
        for (const Json& e : list(seed, "enterprises")) {
            const std::string id = text(e, "id");
            if (id.empty()) throw std::runtime_error("seed: an enterprise without \"id\"");
            // A missing appEnabled means enabled; when present, it is read as a JSON boolean.
            const bool enabled = !e.contains("appEnabled") || e.at("appEnabled").get<bool>();
            db_.exec("insert into enterprise (id, name, app_enabled, transfer_code) values (?,?,?,?)",
                     {id, text(e, "name"), enabled ? "1" : "0", optionalText(e, "transferCode")});
            // position records the seed's order, so directory() and forwardingNumbers() can return
            // rows in that order; it restarts at 0 for each list.
            int position = 0;
            for (const Json& d : list(e, "departments"))
                db_.exec("insert into department (key, enterprise_id, parent, name, position) values (?,?,?,?,?)",
                         {text(d, "key"), id, text(d, "parent", "0"), text(d, "name"), std::to_string(position++)});
            position = 0;
            for (const Json& f : list(e, "forwardingNumbers"))
                db_.exec("insert into forwarding_number (enterprise_id, position, type, num) values (?,?,?,?)",
                         {id, std::to_string(position++), std::to_string(f.value("type", 0)), text(f, "num")});
            position = 0;
            // Each person becomes both a directory entry of the enterprise and a user belonging to
            // it.
            for (const Json& p : list(e, "people")) {
                Json texts = Json::array();
                for (const char* field : kDirectoryFields)
                    texts.push_back(text(p, field, field == std::string("number") ? text(p, "mobile") : ""));
                db_.exec("insert into directory_entry (key, enterprise_id, position, texts) values (?,?,?,?)",
                         {text(p, "key", std::to_string(position)), id, std::to_string(position), texts.dump()});
                ++position;
                addUser(p, id);
            }
        }
        // Top-level users belong to no enterprise, so their enterprise_id is NULL.
        for (const Json& u : list(seed, "users")) addUser(u, std::nullopt);
        db_.script("commit");
    } catch (...) {
        db_.script("rollback");
        throw;
    }
}

// Only users with an extension are listed, ordered by extension as text, so "100" comes before
// "20".
std::vector<std::pair<std::string, std::string>> AccountStore::sipUsers() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& r : db_.query("select extension, sip_password from user where extension <> '' order by "
                                   "extension"))
        out.emplace_back(*r[0], *r[1]);
    return out;
}

std::optional<User> AccountStore::user(const std::string& number) {
    const auto rows = db_.query(
        "select number, password_hash, extension, sip_password, enterprise_id from user where number = ?", {number});
    if (rows.empty()) return std::nullopt;
    const auto& r = rows.front();
    // password_hash and enterprise_id stay optional because they may be NULL; the other columns
    // have non-null defaults.
    return User{*r[0], r[1], *r[2], *r[3], r[4]};
}

void AccountStore::addUser(const std::string& number) {
    // With "or ignore", an existing user's row, password and settings stay as they are. A new row
    // has no password, empty SIP fields and no enterprise.
    db_.exec("insert or ignore into user (number) values (?)", {number});
}

// An unknown number matches no row, so nothing changes and no user is created; the same holds for
// setTransfer and setAni.
void AccountStore::setPasswordHash(const std::string& number, const std::string& hash) {
    db_.exec("update user set password_hash = ? where number = ?", {hash, number});
}

void AccountStore::setTransfer(const std::string& number, bool on) {
    db_.exec("update user set transfer_on = ? where number = ?", {on ? "1" : "0", number});
}

void AccountStore::setAni(const std::string& number, const std::string& ani) {
    db_.exec("update user set ani = ? where number = ?", {ani, number});
}

std::optional<CallSettings> AccountStore::callSettings(const std::string& number) {
    const auto rows = db_.query("select transfer_on, ani from user where number = ?", {number});
    if (rows.empty()) return std::nullopt;
    // ani stays NULL, and so unset, until setAni is first called.
    return CallSettings{*rows.front()[0] == "1", rows.front()[1]};
}

std::optional<Enterprise> AccountStore::enterprise(const std::string& id) {
    const auto rows = db_.query("select id, name, app_enabled, transfer_code from enterprise where id = ?", {id});
    if (rows.empty()) return std::nullopt;
    const auto& r = rows.front();
    return Enterprise{*r[0], *r[1], *r[2] == "1", r[3]};
}

// Keys come out in position order because ordered_json keeps insertion order; each entry's stored
// array is parsed back as it was written.
nlohmann::ordered_json AccountStore::directory(const std::string& enterpriseId) {
    nlohmann::ordered_json userInfo = nlohmann::ordered_json::object();
    for (const auto& r :
         db_.query("select key, texts from directory_entry where enterprise_id = ? order by position", {enterpriseId}))
        userInfo[*r[0]] = nlohmann::ordered_json::parse(*r[1]);
    nlohmann::ordered_json department = nlohmann::ordered_json::object();
    for (const auto& r : db_.query("select key, parent, name from department where enterprise_id = ? order by "
                                   "position",
                                   {enterpriseId}))
        department[*r[0]] = {*r[1], *r[2]};
    return {{"userInfo", userInfo}, {"department", department}};
}

nlohmann::ordered_json AccountStore::forwardingNumbers(const std::string& enterpriseId) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto& r :
         db_.query("select type, num from forwarding_number where enterprise_id = ? order by position", {enterpriseId}))
        out.push_back({{"type", std::stoi(*r[0])}, {"num", *r[1]}});
    return out;
}

// startSession deactivates a number's sessions before adding one, so the first row found is the
// only active one.
std::optional<Session> AccountStore::activeSession(const std::string& number) {
    const auto rows =
        db_.query("select token, number, imsi, expires, active from session where number = ? and active = 1", {number});
    if (rows.empty()) return std::nullopt;
    return sessionFrom(rows.front());
}

std::vector<Session> AccountStore::sessions(const std::string& number) {
    std::vector<Session> out;
    for (const auto& r :
         db_.query("select token, number, imsi, expires, active from session where number = ? order by started desc",
                   {number}))
        out.push_back(sessionFrom(r));
    return out;
}

void AccountStore::startSession(const Session& s) {
    // Deactivating first keeps one active session per number; the earlier rows stay, marked
    // inactive, until they are deleted or expire.
    db_.exec("update session set active = 0 where number = ?", {s.number});
    // started is a counter over the whole table rather than a time: one more than the largest so
    // far, and 1 on an empty table. It orders sessions even when the clock reads the same twice.
    const auto started = db_.scalar("select coalesce(max(started), 0) + 1 from session");
    db_.exec("insert into session (token, number, imsi, expires, active, started) values (?,?,?,?,1,?)",
             {s.token, s.number, s.imsi, real(s.expires), started});
}

std::vector<Session> AccountStore::activeSessions() {
    std::vector<Session> out;
    for (const auto& r : db_.query("select token, number, imsi, expires, active from session where active = 1"))
        out.push_back(sessionFrom(r));
    return out;
}

void AccountStore::deleteSession(const std::string& token) {
    db_.exec("delete from session where token = ?", {token});
}

void AccountStore::deleteSessions(const std::string& number) {
    db_.exec("delete from session where number = ?", {number});
}

// Removes the sessions that later logins took over and leaves the active one.
void AccountStore::deleteInactiveSessions(const std::string& number) {
    db_.exec("delete from session where number = ? and active = 0", {number});
}

void AccountStore::addVerification(const Verification& v) {
    db_.exec(
        "insert into verification (validid, number, business, code, expires, failures, verified, used) "
        "values (?,?,?,?,?,?,?,?)",
        {v.validid, v.number, v.business, v.code, real(v.expires), std::to_string(v.failures), v.verified ? "1" : "0",
         v.used ? "1" : "0"});
}

std::optional<Verification> AccountStore::verification(const std::string& validid) {
    const auto rows = db_.query(
        "select validid, number, business, code, expires, failures, verified, used "
        "from verification where validid = ?",
        {validid});
    if (rows.empty()) return std::nullopt;
    return verificationFrom(rows.front());
}

std::vector<std::string> AccountStore::verificationsOf(const std::string& number) {
    std::vector<std::string> out;
    // Descending rowid puts later inserts first.
    for (const auto& r : db_.query("select validid from verification where number = ? order by rowid desc", {number}))
        out.push_back(*r[0]);
    return out;
}

// Only the counters and flags change; the number, code and expiry stay as first added.
void AccountStore::saveVerification(const Verification& v) {
    db_.exec("update verification set failures = ?, verified = ?, used = ? where validid = ?",
             {std::to_string(v.failures), v.verified ? "1" : "0", v.used ? "1" : "0", v.validid});
}

void AccountStore::deleteVerification(const std::string& validid) {
    db_.exec("delete from verification where validid = ?", {validid});
}

// Active sessions are deleted too once past their expiry. Verifications go when expired or when
// used, so a used code is never found again.
void AccountStore::deleteExpired(double now) {
    db_.exec("delete from session where expires < ?", {real(now)});
    db_.exec("delete from verification where expires < ? or used = 1", {real(now)});
}
