/*
 * Runs an httplib server on a loopback port in its own thread, answering every POST path with the
 * current scripted Reply and recording each request. The handler runs on the server thread while
 * setReply and received are called from the test, so both sides take mutex_.
 */
#include "ScriptedPeer.h"

#include <stdexcept>

ScriptedPeer::ScriptedPeer() {
    server_.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        received_.push_back({req.path, req.body, req.headers});
        res.status = reply_.status;
        res.set_content(reply_.body, reply_.contentType.c_str());
    });
    // The port is bound before listening starts, so url() can use it as soon as the constructor
    // returns; a failed bind returns a port of zero or less and throws.
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("no port for the scripted peer");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
}

ScriptedPeer::~ScriptedPeer() {
    // stop() makes listen_after_bind return, without which the join would wait forever.
    server_.stop();
    thread_.join();
}

void ScriptedPeer::setReply(Reply reply) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
}

std::string ScriptedPeer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<ScriptedPeer::Received> ScriptedPeer::received() const {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, so the caller can read it while further requests arrive.
    return received_;
}

std::string ScriptedPeer::Received::header(const std::string& name) const {
    const auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}
