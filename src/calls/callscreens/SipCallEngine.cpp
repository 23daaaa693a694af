/*
 * Adapts PJSipManager to the sip::CallEngine interface and installs it. Each override forwards its
 * arguments unchanged to the shared manager and returns the manager's result. The manager is
 * looked up on every call, so the adapter holds no state of its own.
 */
#include "calls/callscreens/SipCallEngine.h"

#include "sip/CallEngine.h"
#include "calls/callscreens/IncomingCallScreen.h"
#include "sip/PJSipManager.h"

namespace calls {
namespace {

class SipCallEngine : public sip::CallEngine {
public:
    void callOutWithNumber(const std::string& number) override { sip().callOutWithNumber(number); }
    void acceptWithCallId(int callId) override { sip().acceptWithCallId(callId); }
    void hangupCall() override { sip().hangupCall(); }
    void mutethecall() override { sip().mutethecall(); }
    void unmutethecall() override { sip().unmutethecall(); }
    std::string callOperator() override { return sip().callOperator(); }
    bool startRecording(const std::string& wavPath) override { return sip().startRecording(wavPath); }
    void stopRecording() override { sip().stopRecording(); }
    // The presenter takes an int call id and a string per incoming call; it is moved into the
    // manager.
    void setIncomingCallPresenter(std::function<void(int, const std::string&)> presenter) override {
        sip().setIncomingCallPresenter(std::move(presenter));
    }

private:
    // Looked up on each use rather than stored, so the adapter keeps no reference.
    static PJSipManager& sip() { return PJSipManager::shareManager(); }
};

}  // namespace

void installSipCallEngine() {
    sip::setCallEngine(std::make_shared<SipCallEngine>());
    // Runs right after the engine is set, so the incoming-call screen is hooked up only once an
    // engine is installed.
    installIncomingCallScreen();
}

}  // namespace calls
