#pragma once
// Who may log in to the push broker. The broker (mosquitto) reads a password file and an access list that lets
// each user read its own alias's topic only and the account server's user publish; this keeps the password file:
// the server's own user and, for each number with an active session, the number with the password its push client
// derives from the session token. After each rewrite the broker is told (SIGHUP) to read the file again; clients
// whose password is no longer there are cut off.

#include <string>
#include <utility>
#include <vector>

class BrokerLogins {
public:
    // `passwordFile`: the broker's password file; `pidFile`: the file holding the broker's process id.
    BrokerLogins(std::string passwordFile, std::string pidFile, std::string serverUser, std::string serverPassword);

    // Replaces the numbers' logins by `logins` (number, password). Whether the file was written and the broker told.
    bool update(const std::vector<std::pair<std::string, std::string>>& logins);

    // A line of the password file: "user:" and the password's PBKDF2-SHA512 hash in the broker's format.
    static std::string entry(const std::string& user, const std::string& password);

private:
    std::string passwordFile_, pidFile_;
    std::string serverEntry_;
};
