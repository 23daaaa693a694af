/*
 * Holds one process-wide call engine behind a mutex and hands out a do-nothing engine until a real
 * one is set.
 */
#include "calls/CallEngine.h"

#include <mutex>

namespace calls {
namespace {

// Every operation does nothing; recording reports failure and the operator name is empty.
class NoEngine : public CallEngine {
public:
    void callOutWithNumber(const std::string&) override {}
    void acceptWithCallId(int) override {}
    void hangupCall() override {}
    void mutethecall() override {}
    void unmutethecall() override {}
    std::string callOperator() override { return {}; }
    bool startRecording(const std::string&) override { return false; }
    void stopRecording() override {}
    void setIncomingCallPresenter(std::function<void(int, const std::string&)>) override {}
};

std::mutex gMutex;
std::shared_ptr<CallEngine> gEngine;

}  // namespace

std::shared_ptr<CallEngine> callEngine() {
    std::lock_guard lock(gMutex);
    // Created lazily on request, so a null passed to setCallEngine is replaced by a fresh
    // do-nothing engine here.
    if (!gEngine) gEngine = std::make_shared<NoEngine>();
    return gEngine;
}

void setCallEngine(std::shared_ptr<CallEngine> engine) {
    std::lock_guard lock(gMutex);
    gEngine = std::move(engine);
}

}  // namespace calls
