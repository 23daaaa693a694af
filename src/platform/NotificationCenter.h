#pragma once
// Named notifications. A post runs every observer of that name synchronously on the posting thread, in the order
// they were added; observers that need the main thread move there themselves. Removing an observer waits for a
// call of it that is running on another thread, so once removeObserver returns the observer is never called again.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

struct Notification {
    std::string name;
    std::string object;
    nlohmann::json userInfo;
};

class NotificationCenter {
public:
    using Observer = std::function<void(const Notification&)>;
    using ObserverId = std::uint64_t;

    static NotificationCenter& defaultCenter();

    ObserverId addObserver(std::string name, Observer observer);
    void removeObserver(ObserverId id);

    void post(const Notification& notification);
    void post(std::string name, std::string object = {}, nlohmann::json userInfo = nullptr);

    struct Entry;

private:
    std::mutex mutex_;
    std::vector<std::shared_ptr<Entry>> entries_;
    ObserverId nextId_ = 1;
};

// Removes its observer when it goes; screens keep one per observation.
class ObserverToken {
public:
    ObserverToken() = default;
    ObserverToken(std::string name, NotificationCenter::Observer observer,
                  NotificationCenter& center = NotificationCenter::defaultCenter());
    ~ObserverToken();
    ObserverToken(ObserverToken&& other) noexcept;
    ObserverToken& operator=(ObserverToken&& other) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;

    void reset();

private:
    NotificationCenter* center_ = nullptr;
    NotificationCenter::ObserverId id_ = 0;
};

}  // namespace platform
