#pragma once
// How the account server's HTTP listeners take connections. cpp-httplib's defaults serve them from a fixed pool of
// threads, each held by its connection until the client has sent nothing for the keep-alive time (5 s), and listen
// with a backlog of 5: a handful of idle clients (keep-alive connections a client holds open, sockets that connected
// and wait) hold up every new request for seconds.

#include <string>

namespace httplib {
class Server;
}

// Binds `server` to host:port (port 0: a free one) so that every connection is served at once on a thread of its
// own (up to a bound far beyond what this server sees) and the kernel queues as many connections as it allows.
// Returns the port bound, or -1.
int bindServingEveryConnection(httplib::Server& server, const std::string& host, int port);
