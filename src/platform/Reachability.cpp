/*
 * Answers whether the account server looks reachable by trying a TCP connection to its host and
 * port on a background thread, and caches the answer per URL for a few seconds. All callers share
 * one Monitor. At most one probe runs at a time, a caller waits only briefly for it, and a status
 * set by forceStatus overrides every measurement.
 */
#include "platform/Reachability.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/Dispatch.h"
#include "platform/Settings.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// A measurement younger than this, for the same URL, is returned without probing.
constexpr auto kFresh = std::chrono::seconds(3);
// isReachable blocks at most this long; a slower probe still stores its answer for later calls.
constexpr auto kCallerWait = std::chrono::milliseconds(300);
constexpr int kConnectTimeoutMs = 1500;

struct Monitor {
    std::mutex mutex;
    std::condition_variable measured;
    std::optional<bool> forced;
    std::optional<bool> last;
    std::string lastUrl;
    Clock::time_point measuredAt;
    bool probing = false;
};

Monitor& monitor() {
    static Monitor* m = new Monitor;  // outlives probes still running at exit
    return *m;
}

// One connection attempt; true when it connects or the host refuses it.
bool attempt(const addrinfo* ai) {
    const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd < 0) return false;
    bool reached = false;
    if (::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0) {
        reached = true;
    } else if (errno == ECONNREFUSED) {
        reached = true;
    } else if (errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        // A timeout or a poll error leaves `reached` false.
        if (::poll(&p, 1, kConnectTimeoutMs) == 1) {
            int err = 0;
            socklen_t len = sizeof err;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
            reached = err == 0 || err == ECONNREFUSED;
        }
    }
    ::close(fd);
    return reached;
}

bool probe(const std::string& url) {
    const auto target = Reachability::targetOf(url);
    if (!target) return false;
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(target->host.c_str(), target->port.c_str(), &hints, &found) != 0) return false;
    bool reached = false;
    // Resolved addresses are tried in turn until one is reached.
    for (const addrinfo* ai = found; ai && !reached; ai = ai->ai_next) reached = attempt(ai);
    ::freeaddrinfo(found);
    return reached;
}

}  // namespace

bool Reachability::isReachable() {
    Monitor& m = monitor();
    const std::string url = Settings::value(Setting::AccountServer);
    std::unique_lock lock(m.mutex);
    if (m.forced) return *m.forced;
    if (m.last && m.lastUrl == url && Clock::now() - m.measuredAt < kFresh) return *m.last;
    // A caller that finds a probe already running waits on that one instead of starting another.
    if (!m.probing) {
        m.probing = true;
        dispatch::global_async([url] {
            const bool reached = probe(url);
            Monitor& m = monitor();
            std::lock_guard lock(m.mutex);
            m.probing = false;
            m.last = reached;
            m.lastUrl = url;
            m.measuredAt = Clock::now();
            m.measured.notify_all();
        });
    }
    // Wakes when the probe finishes or a status is forced; after a timeout the probe may still be
    // running.
    m.measured.wait_for(lock, kCallerWait, [&] { return !m.probing || m.forced; });
    if (m.forced) return *m.forced;
    if (!m.last || m.lastUrl != url) return true;  // not measured yet: let the request find out
    return *m.last;
}

void Reachability::forceStatus(std::optional<bool> reachable) {
    Monitor& m = monitor();
    std::lock_guard lock(m.mutex);
    m.forced = reachable;
    // Dropping the measurement makes the next call after lifting a forced status probe afresh.
    m.last.reset();
    m.measured.notify_all();
}

std::optional<Reachability::Target> Reachability::targetOf(const std::string& url) {
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) return std::nullopt;
    const std::string scheme = url.substr(0, schemeEnd);
    std::string authority = url.substr(schemeEnd + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const size_t at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);

    Target t;
    std::string rest;
    if (authority.starts_with("[")) {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        t.host = authority.substr(1, close - 1);
        rest = authority.substr(close + 1);
    } else {
        const size_t colon = authority.find(':');
        t.host = authority.substr(0, colon);
        if (colon != std::string::npos) rest = authority.substr(colon);
    }
    if (rest.starts_with(":") && rest.size() > 1)
        t.port = rest.substr(1);
    else if (scheme == "https")
        t.port = "443";
    else if (scheme == "http")
        t.port = "80";
    else
        return std::nullopt;
    if (t.host.empty()) return std::nullopt;
    return t;
}

}  // namespace platform
