#include "sip/CallEngine.h"

#include <mutex>

#include "common/CString.h"

namespace sip {
namespace {

std::mutex gMutex;
std::shared_ptr<CallEngine> gEngine;

}  // namespace

// The credentials are the engine's to release, whichever engine it is.
void NoCallEngine::setCode(char* code) {
    text::freeCString(code);
}
void NoCallEngine::setPassWord(char* password) {
    text::freeCString(password);
}
void NoCallEngine::setSipSever(char* address) {
    text::freeCString(address);
}
void NoCallEngine::setPort_(char* port) {
    text::freeCString(port);
}

std::shared_ptr<CallEngine> callEngine() {
    std::lock_guard lock(gMutex);
    if (!gEngine) gEngine = std::make_shared<NoCallEngine>();
    return gEngine;
}

void setCallEngine(std::shared_ptr<CallEngine> engine) {
    std::lock_guard lock(gMutex);
    gEngine = std::move(engine);
}

void setCallEngine(CallEngine& engine) {
    // Shares no ownership: the pointer is only valid while the engine lives, which the caller guarantees.
    setCallEngine(std::shared_ptr<CallEngine>(std::shared_ptr<void>(), &engine));
}

}  // namespace sip
