#pragma once
// What the call screens ask of the SIP engine. The app installs the SIP wrapper's engine at start-up
// (installSipCallEngine); tests and the gallery install their own. Until one is installed nothing is placed or
// controlled: every operation does nothing and recording reports failure.
// Any thread may call callEngine(); the engine lives as long as someone holds it.

#include <functional>
#include <memory>
#include <string>

namespace sip {

class CallEngine {
public:
    virtual ~CallEngine() = default;

    // Sets the carrier label of the number, then places the call (failures are reported by the engine).
    virtual void callOutWithNumber(const std::string& number) = 0;
    virtual void acceptWithCallId(int callId) = 0;
    // Hangs up every call.
    virtual void hangupCall() = 0;
    virtual void mutethecall() = 0;
    virtual void unmutethecall() = 0;
    // The carrier label of the last dialled number that had one.
    virtual std::string callOperator() = 0;
    // The current call's audio, both parties, as a WAV file; false when there is no call or no file.
    virtual bool startRecording(const std::string& wavPath) = 0;
    virtual void stopRecording() = 0;
    // Called on the main thread for a call that arrives while the app is active.
    virtual void setIncomingCallPresenter(std::function<void(int callId, const std::string& number)> presenter) = 0;
};

// The engine in place while none is installed: places and controls nothing, records nothing.
class NoCallEngine : public CallEngine {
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

std::shared_ptr<CallEngine> callEngine();
void setCallEngine(std::shared_ptr<CallEngine> engine);

}  // namespace sip
