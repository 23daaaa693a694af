#include "HttpServing.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Connections served at once by one listener; more wait (in the listen backlog) until one ends.
constexpr int kMaxConnections = 512;

// A thread per connection. The threads share the count with the queue, so one that ends after the server let the
// queue go touches nothing freed.
class ThreadPerConnection : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> serve) override {
        {
            std::unique_lock lock(state_->mutex);
            state_->changed.wait(lock, [this] { return state_->running < kMaxConnections; });
            ++state_->running;
        }
        std::thread([state = state_, serve = std::move(serve)] {
            serve();
            std::lock_guard lock(state->mutex);
            --state->running;
            state->changed.notify_all();
        }).detach();
    }

    // The server has stopped taking connections: waits for those being served to end.
    void shutdown() override {
        std::unique_lock lock(state_->mutex);
        state_->changed.wait(lock, [this] { return state_->running == 0; });
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int running = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

std::string addressOf(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof text);
    else if (address.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text, sizeof text);
    return text;
}

int portOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return 0;
}

void peerOf(int sock, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length) != 0) return;
    ip = addressOf(address);
    port = portOf(address);
}

void localOf(int sock, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) != 0) return;
    ip = addressOf(address);
    port = portOf(address);
}

bool waitFor(int sock, short events, int milliseconds) {
    pollfd p{sock, events, 0};
    int n;
    do n = poll(&p, 1, std::max(0, milliseconds));
    while (n < 0 && errno == EINTR);
    return n > 0;
}

// The connection as the library reads it: first the bytes read while checking the head, then the socket.
class HeadFirstStream : public httplib::Stream {
public:
    HeadFirstStream(int sock, std::string head, int readMs, int writeMs)
        : sock_(sock), buffered_(std::move(head)), readMs_(readMs), writeMs_(writeMs) {}

    bool is_readable() const override { return at_ < buffered_.size() || waitFor(sock_, POLLIN, readMs_); }
    bool is_writable() const override { return waitFor(sock_, POLLOUT, writeMs_); }

    ssize_t read(char* ptr, size_t size) override {
        if (at_ < buffered_.size()) {
            const size_t n = std::min(size, buffered_.size() - at_);
            std::copy_n(buffered_.data() + at_, n, ptr);
            at_ += n;
            return static_cast<ssize_t>(n);
        }
        if (!is_readable()) return -1;
        ssize_t n;
        do n = recv(sock_, ptr, size, 0);
        while (n < 0 && errno == EINTR);
        return n;
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        ssize_t n;
        do n = send(sock_, ptr, size, MSG_NOSIGNAL);
        while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { peerOf(sock_, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { localOf(sock_, ip, port); }
    socket_t socket() const override { return sock_; }

private:
    int sock_;
    std::string buffered_;
    size_t at_ = 0;
    int readMs_, writeMs_;
};

bool startsWithNoCase(const std::string& text, size_t at, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i)
        if (at + i >= text.size() || std::tolower(static_cast<unsigned char>(text[at + i])) != prefix[i]) return false;
    return true;
}

// Reads the request head (and whatever followed it in the same reads) into `head`. 0 when it is acceptable, else
// the status to refuse it with (-1: the client left, nothing to answer).
int readHead(int sock, const ServingLimits& limits, std::string& head) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<int>(limits.headSeconds * 1000));
    size_t end = std::string::npos;
    while (end == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || !waitFor(sock, POLLIN, static_cast<int>(left))) return 408;
        char buffer[4096];
        const size_t want = std::min(sizeof buffer, limits.headBytes + 4 - head.size());
        const ssize_t n = recv(sock, buffer, want, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return -1;
        const size_t searchFrom = head.size() < 3 ? 0 : head.size() - 3;
        head.append(buffer, static_cast<size_t>(n));
        for (size_t at = head.find('\n', searchFrom); at != std::string::npos; at = head.find('\n', at + 1))
            if (at + 1 < head.size() && (head[at + 1] == '\n' || head.compare(at + 1, 2, "\r\n") == 0)) {
                end = at + 1;
                break;
            }
        if (end == std::string::npos && head.size() > limits.headBytes) return 431;
    }
    if (end > limits.headBytes) return 431;
    int lines = 0;
    for (size_t at = 0; at < end; at = head.find('\n', at) + 1) {
        if (++lines > limits.headLines) return 431;
        // One byte range or none: a list of ranges makes the answer many times the file.
        if (startsWithNoCase(head, at, "range:")) {
            const size_t lineEnd = head.find('\n', at);
            if (head.find(',', at) < lineEnd) return 416;
        }
    }
    if (head.find('\0') < end) return 400;
    return 0;
}

const char* reasonOf(int status) {
    switch (status) {
        case 400: return "Bad Request";
        case 408: return "Request Timeout";
        case 416: return "Range Not Satisfiable";
        case 431: return "Request Header Fields Too Large";
        default: return "Service Unavailable";
    }
}

void refuse(int sock, int status) {
    const std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + reasonOf(status) +
                               "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    if (waitFor(sock, POLLOUT, 1000)) (void)send(sock, answer.data(), answer.size(), MSG_NOSIGNAL);
}

}  // namespace

// How many connections each client address holds now.
struct GuardedServer::Connections {
    std::mutex mutex;
    std::map<std::string, int> byAddress;
};

GuardedServer::GuardedServer(ServingLimits limits) : limits_(limits), connections_(std::make_shared<Connections>()) {
    new_task_queue = [] { return new ThreadPerConnection; };
}

GuardedServer::~GuardedServer() = default;

int GuardedServer::bind(const std::string& host, int port) {
    // The listening socket is not handed out: keep the last one the library sets up for binding.
    // No port sharing (the library's default allows it): a second listener on the port fails to bind instead of
    // taking a share of its connections.
    int listening = -1;
    set_socket_options([&listening](int fd) {
        const int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        listening = fd;
    });
    const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
    set_socket_options([](int fd) {
        const int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    });
    // The library listens with a backlog of 5; listening again on the socket only changes the backlog.
    if (bound > 0 && ::listen(listening, SOMAXCONN) != 0) return -1;
    return bound;
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
    std::string address;
    int port = 0;
    peerOf(sock, address, port);
    bool admitted;
    {
        std::lock_guard lock(connections_->mutex);
        int& count = connections_->byAddress[address];
        admitted = count < limits_.connectionsPerAddress;
        if (admitted) ++count;
    }
    bool served = false;
    if (!admitted) {
        refuse(sock, 503);
    } else {
        std::string head;
        if (const int status = readHead(sock, limits_, head); status > 0) {
            refuse(sock, status);
        } else if (status == 0) {
            HeadFirstStream stream(sock, std::move(head), static_cast<int>(read_timeout_sec_ * 1000),
                                   static_cast<int>(write_timeout_sec_ * 1000));
            bool closed = false;
            served = process_request(stream, true, closed, nullptr);
        }
        std::lock_guard lock(connections_->mutex);
        if (--connections_->byAddress[address] == 0) connections_->byAddress.erase(address);
    }
    shutdown(sock, SHUT_RDWR);
    close(sock);
    return served;
}
