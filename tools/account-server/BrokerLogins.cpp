/*
 * Writes the broker's password file and signals the broker to reload it. Each line holds a user
 * and a salted PBKDF2-HMAC-SHA512 hash as "user:$7$iterations$salt$hash", with the salt and hash
 * in base64. The server's own line is hashed once at construction and written first on every
 * rewrite, while each number's line gets a fresh salt on each update.
 */
#include "BrokerLogins.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace {

constexpr int kIterations = 101;  // what the broker's own tool uses

std::string base64(const unsigned char* data, size_t size) {
    // Room for 4 characters per started group of 3 bytes, plus the NUL that EVP_EncodeBlock
    // writes: 12 salt bytes give 16 characters and 64 hash bytes give 88.
    std::string out(4 * ((size + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
    out.resize(static_cast<size_t>(n));
    return out;
}

}  // namespace

BrokerLogins::BrokerLogins(std::string passwordFile, std::string pidFile, std::string serverUser,
                           std::string serverPassword)
    : passwordFile_(std::move(passwordFile)),
      pidFile_(std::move(pidFile)),
      serverEntry_(entry(serverUser, serverPassword)) {}

std::string BrokerLogins::entry(const std::string& user, const std::string& password) {
    unsigned char salt[12];
    if (RAND_bytes(salt, sizeof salt) != 1) throw std::runtime_error("no random bytes");
    unsigned char hash[64];
    PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, sizeof salt, kIterations, EVP_sha512(),
                      sizeof hash, hash);
    return user + ":$7$" + std::to_string(kIterations) + "$" + base64(salt, sizeof salt) + "$" +
           base64(hash, sizeof hash);
}

bool BrokerLogins::update(const std::vector<std::pair<std::string, std::string>>& logins) {
    // Written beside the file and renamed over it, readable by this user only: the broker never reads half a file.
    const std::string written = passwordFile_ + ".new";
    {
        // Under umask 077 the new file is created readable and writable by this user only; the old
        // mask is restored at once.
        const mode_t before = umask(077);
        std::ofstream out(written, std::ios::trunc);
        umask(before);
        out << serverEntry_ << '\n';
        for (const auto& [number, password] : logins)
            if (number.find_first_of(":\n") == std::string::npos) out << entry(number, password) << '\n';
        if (!out.flush()) return false;
    }
    if (std::rename(written.c_str(), passwordFile_.c_str()) != 0) return false;
    std::ifstream in(pidFile_);
    long pid = 0;
    // A pid of 0 or below would make kill signal more than one process, and 1 is init.
    if (!(in >> pid) || pid <= 1) return false;
    return kill(static_cast<pid_t>(pid), SIGHUP) == 0;
}
