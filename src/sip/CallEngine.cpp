#include "sip/CallEngine.h"

#include <mutex>

namespace sip {
namespace {

std::mutex gMutex;
std::shared_ptr<CallEngine> gEngine;

}  // namespace

std::shared_ptr<CallEngine> callEngine() {
    std::lock_guard lock(gMutex);
    if (!gEngine) gEngine = std::make_shared<NoCallEngine>();
    return gEngine;
}

void setCallEngine(std::shared_ptr<CallEngine> engine) {
    std::lock_guard lock(gMutex);
    gEngine = std::move(engine);
}

}  // namespace sip
