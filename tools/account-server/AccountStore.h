#pragma once
// The account server's data in SQLite: enterprises with their departments, directory entries, forwarding numbers
// and transfer codes; users (app password as a salted hash, SIP credentials, transfer and caller-number state);
// sessions (which device holds each); verification codes.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "SqliteDb.h"

struct User {
    std::string number;
    std::optional<std::string> passwordHash;  // none until the user has registered with the app
    std::string extension, sipPassword;
    std::optional<std::string> enterpriseId;
};

// What a user's calls do on the switch: forwarded to the app, and the number callees see (none: never set).
struct CallSettings {
    bool transfer = false;
    std::optional<std::string> ani;
};

struct Enterprise {
    std::string id, name;
    bool appEnabled = true;
    std::optional<std::string> transferCode;
};

struct Session {
    std::string token, number, imsi;
    double expires = 0;
    bool active = false;  // false: another login took its place
};

struct Verification {
    std::string validid, number, business, code;
    double expires = 0;
    int failures = 0;
    bool verified = false, used = false;
};

class AccountStore {
public:
    explicit AccountStore(const std::string& path);

    bool isEmpty();
    // Fills an empty store from the seed (format: dev/seed.json). Throws std::runtime_error when malformed.
    void loadSeed(const nlohmann::json& seed);
    // "extension password" of every user with SIP credentials.
    std::vector<std::pair<std::string, std::string>> sipUsers();

    std::optional<User> user(const std::string& number);
    void addUser(const std::string& number);
    void setPasswordHash(const std::string& number, const std::string& hash);
    void setTransfer(const std::string& number, bool on);
    void setAni(const std::string& number, const std::string& ani);
    std::optional<CallSettings> callSettings(const std::string& number);

    std::optional<Enterprise> enterprise(const std::string& id);
    // The directory reply's two maps: "userInfo" key -> 14 texts, "department" key -> [parent key, name].
    nlohmann::ordered_json directory(const std::string& enterpriseId);
    // The forwarding numbers: a list of {"type", "num"}.
    nlohmann::ordered_json forwardingNumbers(const std::string& enterpriseId);

    std::optional<Session> activeSession(const std::string& number);
    // Every session the user has held, newest first.
    std::vector<Session> sessions(const std::string& number);
    // Makes `token` the user's active session; any earlier one stops being active (and is kept until it expires,
    // so its device learns that another took its place).
    void startSession(const Session& session);
    // The active session of every number.
    std::vector<Session> activeSessions();
    void deleteSession(const std::string& token);
    void deleteSessions(const std::string& number);
    void deleteInactiveSessions(const std::string& number);

    void addVerification(const Verification& v);
    std::optional<Verification> verification(const std::string& validid);
    // The verification ids of a number, newest first.
    std::vector<std::string> verificationsOf(const std::string& number);
    void saveVerification(const Verification& v);
    void deleteVerification(const std::string& validid);

    // Deletes the sessions and verifications that expired before `now`, and verifications used up.
    void deleteExpired(double now);

private:
    SqliteDb db_;
};
