#include "push/ForcedLogout.h"

#include "platform/Dispatch.h"
#include "store/SessionEnd.h"

namespace push {

void ForcedLogout::run() const {
    // The alias went with the "offline" message, and the user's name stays for the next login.
    store::SessionEnd{false, false, destroyEngine}.run();
    if (showLoginStack) dispatch::main_async(showLoginStack);
}

}  // namespace push
