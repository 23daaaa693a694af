/*
 * Performs one blocking libcurl transfer per call: a POST for the account server or a GET for web
 * pages, each on its own easy handle that is freed on return. Both write the body through collect
 * into a Sink that refuses data past its cap. Both report a transport error as text rather than
 * throwing. libcurl's global setup runs once before the first transfer, whichever call comes
 * first.
 */
#include "net/HttpClient.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace http {
namespace {

void initializeOnce() {
    static std::once_flag once;
    // call_once makes the global initialisation happen once, even when two threads start their
    // first transfer together.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
    // The default is 64 << 20 = 67,108,864 bytes; get() replaces it with its own limit.
    size_t cap = kMaxReplyBytes;
    std::string data;
    bool tooLarge = false;
};

size_t collect(char* bytes, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    // The bytes already held are counted, so a reply of exactly `cap` bytes passes and one byte
    // more fails.
    if (sink->data.size() + n > sink->cap) {
        sink->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    sink->data.append(bytes, n);
    return n;
}

}  // namespace

Response post(const std::string& url, const std::string& body, const std::vector<std::string>& headers,
              double timeoutSeconds) {
    initializeOnce();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return {std::nullopt, "curl_easy_init failed"};

    curl_slist* list = nullptr;
    for (const auto& h : headers) list = curl_slist_append(list, h.c_str());
    // Large bodies would otherwise wait for a "100 Continue" the server never promised.
    list = curl_slist_append(list, "Expect:");
    // The header list must outlive curl_easy_perform, which reads it; the guard frees it only when
    // post returns.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(list, curl_slist_free_all);

    Sink sink;
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // libcurl does not copy POSTFIELDS data; `body` is the caller's string, alive until post
    // returns, and giving its size sends any embedded zero bytes too.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);
    // 10 seconds becomes 10000 ms, a limit on the whole transfer.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds * 1000));
    // Keeps libcurl from using signals for its timeouts, which matters when transfers run on
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");

    const CURLcode code = curl_easy_perform(c);
    // Checked before the curl code, because the refusal surfaces as a write error; this way the
    // message names the size.
    if (sink.tooLarge) return {std::nullopt, "reply larger than " + std::to_string(kMaxReplyBytes) + " bytes"};
    if (code != CURLE_OK) return {std::nullopt, curl_easy_strerror(code)};
    // The HTTP status is not checked, so an error page's body comes back as data.
    return {std::move(sink.data), std::nullopt};
}

Page get(const std::string& url, double timeoutSeconds, size_t maxBytes) {
    initializeOnce();
    Page page;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        page.error = "curl_easy_init failed";
        return page;
    }
    Sink sink;
    sink.cap = maxBytes;
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds * 1000));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // gzip only: a server compressing with brotli on the fly (its default level) spends longer on a 300 KB page
    // than the whole fetch may take; gzip costs either end little.
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "gzip");

    const CURLcode code = curl_easy_perform(c);
    // The status is read even after a failure; it stays 0 when nothing came back.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &page.status);
    char* type = nullptr;
    // The string belongs to the handle, so it is copied before the handle is cleaned up.
    if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) page.contentType = type;
    // As in post, a body over the cap is reported in preference to curl's own error.
    if (sink.tooLarge)
        page.error = "page larger than " + std::to_string(maxBytes) + " bytes";
    else if (code != CURLE_OK)
        page.error = curl_easy_strerror(code);
    else
        page.body = std::move(sink.data);
    return page;
}

}  // namespace http
