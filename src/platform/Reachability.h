#pragma once
// The network reachability monitor: can the account server's host be reached now? A TCP connection attempt to the
// server's host and port answers it: a connection, or a refusal (the host answered, the port is closed), means the
// network path works; no route or no answer within a short time means it does not. The answer is cached and
// measured again in the background, so asking never holds the caller for long.

#include <optional>
#include <string>

namespace platform {

class Reachability {
public:
    // The answer for the account server of the settings. Waits at most a fraction of a second, and only when the
    // last measurement is stale; until one has ever finished the network counts as reachable.
    static bool isReachable();

    // Replaces every measurement with `reachable` (tests); nothing measures again.
    static void forceStatus(std::optional<bool> reachable);

    // The host and port a URL names ("http://h:8002/x" -> h, 8002; the scheme's port when none is given).
    struct Target {
        std::string host;
        std::string port;
    };
    static std::optional<Target> targetOf(const std::string& url);
};

}  // namespace platform
