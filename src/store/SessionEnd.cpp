/*
 * Runs a session's clean-up on a global queue and keeps a count of the clean-ups still running, so
 * that waitForSessionEnd can block until each queued one has finished. The count is shared under
 * one mutex and one condition variable.
 */
#include "store/SessionEnd.h"

#include <condition_variable>
#include <mutex>

#include "platform/Dispatch.h"
#include "platform/PushClient.h"
#include "platform/UserDefaults.h"
#include "store/Database.h"

namespace store {
namespace {

std::mutex gMutex;
std::condition_variable gEnded;
int gPending = 0;

void clearSession(const SessionEnd& end) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setBool("loginState", false);
    defaults.setBool("book", false);
    if (end.clearAlias) platform::PushClient::shared().setAlias("");
    if (end.removeUserName) defaults.removeObjectForKey("userName");
    defaults.synchronize();
    if (end.destroyEngine) end.destroyEngine();
    // A drop that fails (no database yet) leaves nothing to clear.
    inDatabase([](Database& db) { db.executeUpdate(kDropBook); });
}

}  // namespace

void SessionEnd::run() const {
    {
        std::lock_guard lock(gMutex);
        // Counted before the task is queued, so a wait that starts right after run already sees
        // this clean-up.
        ++gPending;
    }
    // The SessionEnd is copied into the task, so the caller's object may go before the clean-up
    // runs.
    dispatch::global_async([end = *this] {
        clearSession(end);
        {
            std::lock_guard lock(gMutex);
            --gPending;
        }
        gEnded.notify_all();
    });
}

void waitForSessionEnd() {
    std::unique_lock lock(gMutex);
    gEnded.wait(lock, [] { return gPending == 0; });
}

}  // namespace store
