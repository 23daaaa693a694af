#pragma once
// The account server's HTTP listeners, bounded against clients that hold them up or swell them.
//
// cpp-httplib's defaults serve connections from a fixed pool of threads and read a request's header lines without
// a limit on their number or on the time the whole head takes. A GuardedServer serves each connection on a thread
// of its own (its own pool: one listener's clients cannot starve another's), one request per connection, and reads
// the request head itself before the library parses it:
//   - at most `connectionsPerAddress` connections from one client address at once (more: 503);
//   - the head within `headSeconds` (else 408), at most `headBytes` long and `headLines` lines (else 431);
//   - at most one byte range (more: 416).
// The library's own limits apply to the rest (the body's size and read time).

#include <httplib.h>

#include <memory>
#include <string>

struct ServingLimits {
    int connectionsPerAddress = 32;
    size_t headBytes = 16 * 1024;
    int headLines = 64;
    double headSeconds = 10;
};

class GuardedServer : public httplib::Server {
public:
    explicit GuardedServer(ServingLimits limits = {});
    ~GuardedServer() override;

    // Binds to host:port (port 0: a free one) with a listen backlog as deep as the kernel allows. Returns the port
    // bound, or -1.
    int bind(const std::string& host, int port);

private:
    bool process_and_close_socket(socket_t sock) override;

    struct Connections;
    ServingLimits limits_;
    std::shared_ptr<Connections> connections_;
};
