#include "push/ForcedLogout.h"

#include "platform/Dispatch.h"
#include "platform/UserDefaults.h"
#include "store/Database.h"

namespace push {

void ForcedLogout::run() const {
    dispatch::global_async([destroyEngine = destroyEngine] {
        auto& defaults = platform::UserDefaults::standard();
        defaults.setBool("loginState", false);
        defaults.setBool("book", false);
        defaults.synchronize();
        if (destroyEngine) destroyEngine();
        store::inDatabase([](store::Database& db) { db.executeUpdate(store::kDropBook); });
    });
    if (showLoginStack) dispatch::main_async(showLoginStack);
}

}  // namespace push
