#pragma once
// Blocking HTTP requests over libcurl, run off the main thread: the account-server client's POST and the web
// pages' GET.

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

struct Page {
    long status = 0;          // the HTTP status (0 when nothing came back)
    std::string contentType;  // the Content-Type header as sent, e.g. "text/html; charset=gbk"
    std::string body;
    std::optional<std::string> error;  // a transport error (no connection, timeout, body over the cap)
};

// Gets `url` (http or https only, following no redirect); gives up after `timeoutSeconds` in all and refuses a body
// larger than `maxBytes`.
Page get(const std::string& url, double timeoutSeconds, size_t maxBytes);

// Replies larger than this are refused as a transport error rather than held in memory.
inline constexpr size_t kMaxReplyBytes = 64u << 20;

}  // namespace http
