#pragma once
// How often the account server lets one number or one client address try: verification codes (each one an SMS in
// a deployment) at most one per number per interval and a daily number per number and per address; password checks
// (logins, password changes) locked for a while after a run of failures, the right password included. Kept in
// memory: a restart forgets them. Times are seconds on the service's clock.

#include <deque>
#include <map>
#include <string>

struct LimitSettings {
    double codeInterval = 60;        // between two codes for one number
    int codesPerNumberPerDay = 10;   // in any 24 hours
    int codesPerAddressPerDay = 50;  // in any 24 hours, whatever the numbers
    int failuresBeforeLock = 5;      // wrong passwords in a row
    double lockTime = 15 * 60;       // how long a lock lasts
};

class AttemptLimits {
public:
    explicit AttemptLimits(LimitSettings settings) : settings_(settings) {}

    // Whether a code may go to `number` for a client at `address` now; counts it when it may.
    bool takeCode(const std::string& number, const std::string& address, double now);

    // Password checks of one kind for one number ("login 138…", "change 138…").
    bool locked(const std::string& key, double now) const;
    // A wrong password: the last of a run locks the key.
    void failed(const std::string& key, double now);
    void succeeded(const std::string& key) { failures_.erase(key); }

    // Drops what no longer limits anything, so the maps do not grow with every number ever tried.
    void forgetOld(double now);

private:
    struct Failures {
        int inARow = 0;
        double last = 0;  // the last failure
        double lockedUntil = 0;
    };
    LimitSettings settings_;
    std::map<std::string, std::deque<double>> codesByNumber_, codesByAddress_;
    std::map<std::string, Failures> failures_;
};
