/*
 * Starts a kamailio switch for the integration tests as a child process, run through the
 * dev/start-kamailio script, and waits until it takes connections. The constructor picks a TCP
 * port number that binds on both loopback addresses, writes the users into a run folder named
 * after that port, and passes both to the script. ready_ is true only if the port accepted a
 * connection while the process was still running, and the destructor stops the process.
 */
#include "LocalSwitch.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

#include "support/TestSupport.h"

namespace testsupport {
namespace {

// Binds address:port (0: any port) over TCP; the port bound, or 0.
int bindTcp(const char* address, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    // With port 0 the kernel picks a free port, and getsockname reads back which one. The socket
    // is closed at once, so the port is only probed, never held.
    sa.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, address, &sa.sin_addr);
    int bound = 0;
    socklen_t len = sizeof sa;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) == 0)
        bound = ntohs(sa.sin_port);
    ::close(fd);
    return bound;
}

// A TCP connect that succeeds is taken as the sign that something listens on address:port.
bool accepts(const char* address, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, address, &sa.sin_addr);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

int LocalSwitch::freePort() {
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int port = bindTcp(kAddress, 0);
        if (port && bindTcp("127.0.0.1", port) == port) return port;
    }
    return 0;
}

LocalSwitch::LocalSwitch(const std::vector<std::pair<std::string, std::string>>& users, int port)
    : port_(port ? port : freePort()) {
    rundir_ = home() / ("kamailio-" + std::to_string(port_));
    std::filesystem::create_directories(rundir_);
    const auto usersFile = rundir_ / "users";
    {
        std::ofstream out(usersFile);
        for (const auto& [user, password] : users) out << user << ' ' << password << '\n';
    }
    process_ = std::make_unique<ChildProcess>(
        std::string(KELANG_SOURCE_DIR) + "/dev/start-kamailio",
        std::vector<std::string>{"--address", kAddress, "--port", std::to_string(port_), "--users", usersFile.string(),
                                 "--rundir", rundir_.string()});
    // Waits up to 10 s for the port to accept or the process to exit. The final running() check
    // makes an early exit leave ready_ false even though the wait ended.
    ready_ = waitUntil([&] { return accepts(kAddress, port_) || !process_->running(); }, std::chrono::seconds(10)) &&
             process_->running();
}

LocalSwitch::~LocalSwitch() {
    process_->stop();
}

}  // namespace testsupport
