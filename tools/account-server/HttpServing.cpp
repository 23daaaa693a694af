#include "HttpServing.h"

#include <httplib.h>
#include <sys/socket.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Connections served at once; more wait (in the listen backlog) until one ends.
constexpr int kMaxConnections = 512;

// A thread per connection. The threads share the count with the queue, so one that ends after the server let the
// queue go touches nothing freed.
class ThreadPerConnection : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> serve) override {
        {
            std::unique_lock lock(state_->mutex);
            state_->changed.wait(lock, [this] { return state_->running < kMaxConnections; });
            ++state_->running;
        }
        std::thread([state = state_, serve = std::move(serve)] {
            serve();
            std::lock_guard lock(state->mutex);
            --state->running;
            state->changed.notify_all();
        }).detach();
    }

    // The server has stopped taking connections: waits for those being served to end.
    void shutdown() override {
        std::unique_lock lock(state_->mutex);
        state_->changed.wait(lock, [this] { return state_->running == 0; });
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int running = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace

int bindServingEveryConnection(httplib::Server& server, const std::string& host, int port) {
    server.new_task_queue = [] { return new ThreadPerConnection; };
    // The listening socket is not handed out: keep the last one the library sets up for binding.
    int listening = -1;
    server.set_socket_options([&listening](int fd) {
        httplib::default_socket_options(fd);
        listening = fd;
    });
    const int bound = port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
    server.set_socket_options(httplib::default_socket_options);
    // The library listens with a backlog of 5; listening again on the socket only changes the backlog.
    if (bound > 0 && ::listen(listening, SOMAXCONN) != 0) return -1;
    return bound;
}
