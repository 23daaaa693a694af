#include "support/AccountServer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <stdexcept>

#include "platform/Settings.h"

extern char** environ;

namespace testsupport {
namespace {

constexpr auto kStartTimeout = std::chrono::seconds(10);

}  // namespace

AccountServer::AccountServer() : AccountServer(Options{}) {}

AccountServer::AccountServer(Options options) {
    int pipeFds[2];
    // O_CLOEXEC keeps both pipe ends out of the child. It still gets the write end as stdout,
    // because a dup2 copy does not carry the flag.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // Port 0 lets the system choose a free port, which the server then announces on its first
    // line.
    std::vector<std::string> args{KELANG_ACCOUNT_SERVER_BIN, "--listen", "127.0.0.1:0", "--seed",
                                  options.seed.string()};
    args.insert(args.end(), options.extraArguments.begin(), options.extraArguments.end());
    // An administration port takes requests with its token only: one made for this server.
    const auto has = [&args](const char* option) { return std::find(args.begin(), args.end(), option) != args.end(); };
    // A token is made only when an administration port is asked for and the test gave no token
    // file of its own.
    if (has("--admin-listen") && !has("--admin-token-file")) {
        std::random_device random;
        // Four random numbers are joined in decimal to form the token.
        for (int i = 0; i < 4; ++i) adminToken_ += std::to_string(random());
        tokenFile_ = (std::filesystem::temp_directory_path() / "admin-token-XXXXXX").string();
        // mkstemp replaces the XXXXXX in tokenFile_'s buffer in place, so tokenFile_ then holds
        // the real file name.
        const int fd = ::mkstemp(tokenFile_.data());
        if (fd < 0 || ::write(fd, adminToken_.data(), adminToken_.size()) != static_cast<ssize_t>(adminToken_.size()))
            throw std::runtime_error("cannot write the administration token");
        ::close(fd);
        args.insert(args.end(), {"--admin-token-file", tokenFile_});
    }
    std::vector<char*> argv;
    // argv points into the strings in args, which stay alive until the spawn has returned.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    out_ = pipeFds[0];
    if (rc != 0) {
        ::close(out_);
        throw std::runtime_error("cannot start " + args[0]);
    }
    reader_ = std::thread([this] { readOutput(); });

    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard lock(mutex_);
            if (!lines_.empty()) {
                const std::string& first = lines_.front();
                const size_t colon = first.rfind(':');
                if (first.rfind("listening ", 0) == 0 && colon != std::string::npos) {
                    port_ = std::stoi(first.substr(colon + 1));
                    url_ = "http://127.0.0.1:" + std::to_string(port_);
                }
                // Any first line ends the wait; one that does not start with "listening " leaves
                // port_ at 0, and the constructor throws.
                break;
            }
        }
        int status = 0;
        // The child exited before it printed anything.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {  // it gave up (bad seed, no port)
            pid_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (port_ == 0) {
        // A constructor that throws gets no destructor call, so the child and the reader thread
        // are stopped here.
        stop();
        throw std::runtime_error("the account server did not start");
    }
}

AccountServer::~AccountServer() {
    stop();
    if (!tokenFile_.empty()) ::unlink(tokenFile_.c_str());
}

void AccountServer::stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        // WNOHANG returns 0 while the child is still running.
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_ = -1;
    }
    // The reader returns at end of file, which comes once the child has exited, so this join
    // follows the kill.
    if (reader_.joinable()) reader_.join();
    if (out_ >= 0) ::close(out_);
    out_ = -1;
}

void AccountServer::readOutput() {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(out_, buffer, sizeof buffer);
        if (n <= 0) return;  // the server has gone
        std::lock_guard lock(mutex_);
        partial_.append(buffer, static_cast<size_t>(n));
        // Only complete lines are moved to lines_; text after the last newline waits in partial_
        // for the next read.
        for (size_t nl; (nl = partial_.find('\n')) != std::string::npos; partial_.erase(0, nl + 1))
            lines_.push_back(partial_.substr(0, nl));
    }
}

void AccountServer::useForApp() const {
    platform::Settings::set(platform::Setting::AccountServer, url_);
}

std::vector<std::string> AccountServer::logLines() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so callers can go through the lines without holding the lock.
    return lines_;
}

int AccountServer::adminPort() const {
    return announcedPort("admin");
}

int AccountServer::webPort() const {
    return announcedPort("web");
}

int AccountServer::announcedPort(const std::string& listener) const {
    const std::string prefix = listener + " 127.0.0.1:";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const std::string& line : logLines())
            if (line.rfind(prefix, 0) == 0) return std::stoi(line.substr(prefix.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}

std::string AccountServer::verificationCode(const std::string& number) const {
    const std::string marker = "验证码 " + number + " ";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    do {
        const auto lines = logLines();
        // Lines are searched newest first, so the most recent code sent to the number wins. The
        // code is the rest of the line after the marker.
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if (const size_t at = it->find(marker); at != std::string::npos) return it->substr(at + marker.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < deadline);
    return {};
}

}  // namespace testsupport
