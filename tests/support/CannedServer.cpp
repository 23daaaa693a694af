/*
 * Wraps an httplib server on a loopback port for one test. A single POST handler, run on the
 * server's own threads, records each request with its header names in lower case. It answers with
 * the body set for that path, or with the reply for other paths. All shared state is guarded by
 * mutex_. The constructor binds to a free port before listen runs on its own thread, and waits
 * until the server is running.
 */
#include "support/CannedServer.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

namespace testsupport {
namespace {

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

CannedServer::CannedServer() : server_(std::make_unique<httplib::Server>()) {
    server_->Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        Received received{req.path, req.body, {}};
        for (const auto& [name, value] : req.headers) received.headers.emplace(lowerCase(name), value);
        received_.push_back(std::move(received));
        // The status and content type always come from the reply for other paths; a path's own
        // reply replaces only the body.
        Reply reply = otherPaths_;
        if (auto it = replies_.find(req.path); it != replies_.end()) reply.body = it->second;
        res.status = reply.status;
        res.set_content(reply.body, reply.contentType.c_str());
    });
    // Binding first fixes the port before the listening thread starts, so url() is right as soon
    // as the constructor returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("no port for the canned server");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

CannedServer::~CannedServer() {
    // stop() makes listen_after_bind return, so the join can finish.
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string CannedServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void CannedServer::reply(const std::string& path, std::string body) {
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(body);
}

void CannedServer::replyToOtherPaths(Reply reply) {
    std::lock_guard lock(mutex_);
    otherPaths_ = std::move(reply);
}

std::vector<CannedServer::Received> CannedServer::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::vector<std::string> CannedServer::bodies(const std::string& path) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const Received& r : received_)
        if (r.path == path) out.push_back(r.body);
    return out;
}

std::string CannedServer::Received::header(const std::string& name) const {
    // The name is lowered to match the stored keys, so "Content-Type" finds "content-type"; a
    // missing header gives an empty string.
    const auto it = headers.find(lowerCase(name));
    return it == headers.end() ? std::string() : it->second;
}

}  // namespace testsupport
