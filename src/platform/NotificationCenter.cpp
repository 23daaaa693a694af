/*
 * Keeps observers as shared entries in a vector guarded by mutex_, in the order they were added.
 * post copies the matching entries out under that mutex and calls them outside it, so an observer
 * can add, remove or post without blocking on mutex_. Each entry's own recursive mutex is held
 * during its call. removeObserver takes that mutex after unlinking the entry, so it waits for a
 * call in flight and marks the entry removed for any post that had already copied it.
 */
#include "platform/NotificationCenter.h"

#include <algorithm>
#include <thread>

namespace platform {

struct NotificationCenter::Entry {
    ObserverId id;
    std::string name;
    Observer observer;
    std::recursive_mutex calling;  // held while the observer runs
    bool removed = false;          // guarded by `calling`
};

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never deleted, so the centre is not destroyed at exit.
    static NotificationCenter* center = new NotificationCenter;
    return *center;
}

NotificationCenter::ObserverId NotificationCenter::addObserver(std::string name, Observer observer) {
    auto entry = std::make_shared<Entry>();
    entry->name = std::move(name);
    entry->observer = std::move(observer);
    std::lock_guard lock(mutex_);
    // Ids start at 1 and only grow, so 0 never names an observer; ObserverToken uses 0 for holding
    // none.
    entry->id = nextId_++;
    entries_.push_back(entry);
    return entry->id;
}

void NotificationCenter::removeObserver(ObserverId id) {
    std::shared_ptr<Entry> entry;
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(entries_.begin(), entries_.end(), [id](auto& e) { return e->id == id; });
        // An unknown or already removed id returns at once, so removing twice does nothing.
        if (it == entries_.end()) return;
        entry = *it;
        entries_.erase(it);
    }
    // Waits for a running call on another thread; the recursive mutex lets an observer remove itself.
    std::lock_guard calling(entry->calling);
    entry->removed = true;
}

void NotificationCenter::post(const Notification& notification) {
    std::vector<std::shared_ptr<Entry>> matching;
    {
        std::lock_guard lock(mutex_);
        for (auto& e : entries_)
            if (e->name == notification.name) matching.push_back(e);
    }
    for (auto& e : matching) {
        std::lock_guard calling(e->calling);
        // A post that copied the entry before its removal skips it here once `removed` is set.
        if (!e->removed) e->observer(notification);
    }
}

void NotificationCenter::post(std::string name, std::string object, nlohmann::json userInfo) {
    post(Notification{std::move(name), std::move(object), std::move(userInfo)});
}

ObserverToken::ObserverToken(std::string name, NotificationCenter::Observer observer, NotificationCenter& center)
    : center_(&center), id_(center.addObserver(std::move(name), std::move(observer))) {}

ObserverToken::~ObserverToken() {
    reset();
}

ObserverToken::ObserverToken(ObserverToken&& other) noexcept : center_(other.center_), id_(other.id_) {
    // The source keeps a null centre, so its destructor and reset() remove nothing.
    other.center_ = nullptr;
    other.id_ = 0;
}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept {
    if (this != &other) {
        // The current observation is removed before this token takes over the other's.
        reset();
        center_ = other.center_;
        id_ = other.id_;
        other.center_ = nullptr;
        other.id_ = 0;
    }
    return *this;
}

void ObserverToken::reset() {
    if (center_) center_->removeObserver(id_);
    center_ = nullptr;
    id_ = 0;
}

}  // namespace platform
