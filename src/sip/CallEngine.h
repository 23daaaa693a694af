#pragma once
// What the app, the login and the call screens ask of the SIP engine: the account (credentials, registration and
// its lifetime), calls, mute and recording. PJSipManager is the engine of the running app; tests and the gallery
// use engines of their own.
//
// The app is handed its engine and installs it at start-up (setCallEngine); the login and the call screens reach
// it through callEngine(). Until one is installed nothing is placed or controlled: every operation does nothing,
// and placing a call and recording report failure. Any thread may call callEngine().

#include <functional>
#include <memory>
#include <string>

namespace sip {

class CallEngine {
public:
    virtual ~CallEngine() = default;

    // Credentials, from the login and relogin replies: C texts made by text::cStringFromNSString, which the engine
    // owns from then on (setting one releases the previous).
    virtual void setCode(char* code) = 0;
    virtual void setPassWord(char* password) = 0;
    virtual void setSipSever(char* address) = 0;
    virtual void setPort_(char* port) = 0;
    virtual void setPort(int port) = 0;

    // Does the engine's first-time set-up ahead of the first login, away from the calling thread, and returns at
    // once; the first registerOnServer then finds it done. What it sets up stays idle until then.
    virtual void warmUp() {}
    // Starts the engine and adds the account, or only re-adds the account when the engine already runs.
    virtual void registerOnServer() = 0;
    // Replaces the account: a short registration for 0 (foreground), a long one otherwise.
    virtual void registerAccountWithState(int state) = 0;
    // Removes the account; true when it is gone.
    virtual bool deleteSip() = 0;
    // Stops the engine; a later registerOnServer starts a fresh one.
    virtual void destory() = 0;
    // Whether an account was added (and not removed since).
    virtual bool registe() const = 0;
    // Whether the switch has accepted the account's registration (diagnostics and benchmarks; nothing in the app
    // waits on it).
    virtual bool registered() const { return false; }
    // Whether a call arrived while the app was in the background (the next return to the foreground clears it
    // instead of registering again).
    virtual bool lost() const = 0;
    virtual void setLost(bool lost) = 0;

    // Sets the carrier label of the number, then places the call; false when the call could not be placed (the
    // caller tells the user).
    virtual bool callOutWithNumber(const std::string& number) = 0;
    virtual void acceptWithCallId(int callId) = 0;
    // Hangs up every call.
    virtual void hangupCall() = 0;
    virtual void mutethecall() = 0;
    virtual void unmutethecall() = 0;
    // The carrier label of the last dialled number that had one.
    virtual std::string callOperator() const = 0;
    // The current call's audio, both parties, as a WAV file; false when there is no call or no file.
    virtual bool startRecording(const std::string& wavPath) = 0;
    virtual void stopRecording() = 0;
    // Called on the main thread for a call that arrives while the app is active.
    virtual void setIncomingCallPresenter(std::function<void(int callId, const std::string& number)> presenter) = 0;
};

// The engine in place while none is installed: no account, no call, no recording.
class NoCallEngine : public CallEngine {
public:
    void setCode(char* code) override;
    void setPassWord(char* password) override;
    void setSipSever(char* address) override;
    void setPort_(char* port) override;
    void setPort(int) override {}
    void registerOnServer() override {}
    void registerAccountWithState(int) override {}
    bool deleteSip() override { return true; }
    void destory() override {}
    bool registe() const override { return false; }
    bool lost() const override { return false; }
    void setLost(bool) override {}
    bool callOutWithNumber(const std::string&) override { return false; }
    void acceptWithCallId(int) override {}
    void hangupCall() override {}
    void mutethecall() override {}
    void unmutethecall() override {}
    std::string callOperator() const override { return {}; }
    bool startRecording(const std::string&) override { return false; }
    void stopRecording() override {}
    void setIncomingCallPresenter(std::function<void(int, const std::string&)>) override {}
};

std::shared_ptr<CallEngine> callEngine();
// Installs `engine` (null: none).
void setCallEngine(std::shared_ptr<CallEngine> engine);
// Installs an engine that outlives its installation, such as the app's wrapper, which lives to the end.
void setCallEngine(CallEngine& engine);

}  // namespace sip
