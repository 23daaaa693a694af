#include "support/CannedServer.h"

#include <httplib.h>

#include <chrono>

namespace testsupport {

CannedServer::CannedServer() : server_(std::make_unique<httplib::Server>()) {
    server_->Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        std::string body = "{}";
        {
            std::lock_guard lock(mutex_);
            bodies_[req.path].push_back(req.body);
            if (auto it = replies_.find(req.path); it != replies_.end()) body = it->second;
        }
        res.set_content(body, "text/html");
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

CannedServer::~CannedServer() {
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string CannedServer::url() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void CannedServer::reply(const std::string& path, std::string body) {
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(body);
}

std::vector<std::string> CannedServer::bodies(const std::string& path) {
    std::lock_guard lock(mutex_);
    return bodies_[path];
}

}  // namespace testsupport
