#pragma once
// A blocking HTTP POST over libcurl, for the account-server client, which runs it off the main thread.

#include <optional>
#include <string>
#include <vector>

namespace http {

struct Response {
    std::optional<std::string> data;   // the reply's body, whatever its HTTP status
    std::optional<std::string> error;  // a transport error (no connection, timeout, reply too large)
};

// Posts `body` with the given "Name: value" header lines; gives up after `timeoutSeconds` in all.
Response post(const std::string& url, const std::string& body, const std::vector<std::string>& headers,
              double timeoutSeconds);

// Replies larger than this are refused as a transport error rather than held in memory.
inline constexpr size_t kMaxReplyBytes = 64u << 20;

}  // namespace http
