#include "platform/SchemeHandlers.h"

#include <QDir>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QStandardPaths>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "platform/Dispatch.h"
#include "platform/Log.h"

namespace platform {
namespace {

// Off the window's thread, a slow desktop costs no one a wait: it is given time to answer.
constexpr int kQueryTimeoutMs = 15000;

// The desktop's answer, on a worker thread: xdg-mime names a default handler of x-scheme-handler/SCHEME.
bool queryDesktop(const std::string& scheme) {
    QProcess query;
    query.start("xdg-mime", {"query", "default", QString::fromStdString("x-scheme-handler/" + scheme)});
    if (!query.waitForFinished(kQueryTimeoutMs)) {
        query.kill();
        query.waitForFinished();
        log("xdg-mime 没有回答: " + scheme);
        return false;
    }
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
           !query.readAllStandardOutput().trimmed().isEmpty();
}

// Where the desktop keeps its handler lists: the mimeapps.list files of the config folders and of the
// applications folders, and the applications folders themselves (a handler installed or removed).
QStringList handlerPlaces() {
    QStringList places = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        places << data + "/applications";
    return places;
}

}  // namespace

struct SchemeHandlers::State {
    struct Entry {
        std::optional<bool> answer;
        unsigned generation = 0;  // a lookup whose generation is not the entry's any more is thrown away
        bool asked = false;
    };
    std::mutex mutex;
    std::map<std::string, Entry> entries;
};

// Watches the handler lists; a file replaced by a rename leaves the watch, so every change watches anew.
class SchemeHandlers::Watch {
public:
    explicit Watch(std::function<void()> changed) {
        QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, [this, changed](const QString&) {
            rewatch();
            changed();
        });
        QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, [this, changed](const QString&) {
            rewatch();
            changed();
        });
        rewatch();
    }

private:
    void rewatch() {
        QStringList paths;
        for (const QString& place : handlerPlaces()) {
            if (!QDir(place).exists()) continue;
            paths << place;
            const QDir folder(place);
            for (const QString& list : folder.entryList({"mimeapps.list", "*-mimeapps.list"}, QDir::Files))
                paths << folder.filePath(list);
        }
        const QStringList watched = watcher_.files() + watcher_.directories();
        QStringList fresh;
        for (const QString& path : paths)
            if (!watched.contains(path)) fresh << path;
        if (!fresh.isEmpty()) watcher_.addPaths(fresh);
    }

    QFileSystemWatcher watcher_;
};

SchemeHandlers::SchemeHandlers()
    : state_(std::make_shared<State>()), watch_(std::make_unique<Watch>([this] { desktopChanged(); })) {}

SchemeHandlers::~SchemeHandlers() = default;

void SchemeHandlers::prepare(const std::string& scheme) {
    if (scheme.empty()) return;
    {
        std::lock_guard lock(state_->mutex);
        State::Entry& entry = state_->entries[scheme];
        if (entry.asked) return;
        entry.asked = true;
    }
    lookUp(scheme);
}

std::optional<bool> SchemeHandlers::hasHandler(const std::string& scheme) {
    prepare(scheme);
    std::lock_guard lock(state_->mutex);
    return state_->entries[scheme].answer;
}

void SchemeHandlers::lookUp(const std::string& scheme) {
    unsigned generation = 0;
    {
        std::lock_guard lock(state_->mutex);
        generation = state_->entries[scheme].generation;
    }
    dispatch::global_async([state = state_, scheme, generation] {
        const bool found = queryDesktop(scheme);
        std::lock_guard lock(state->mutex);
        State::Entry& entry = state->entries[scheme];
        if (entry.generation == generation) entry.answer = found;
    });
}

void SchemeHandlers::desktopChanged() {
    std::vector<std::string> schemes;
    {
        // Each kept answer stays until the new one comes.
        std::lock_guard lock(state_->mutex);
        for (auto& [scheme, entry] : state_->entries) {
            ++entry.generation;
            schemes.push_back(scheme);
        }
    }
    for (const std::string& scheme : schemes) lookUp(scheme);
}

}  // namespace platform
