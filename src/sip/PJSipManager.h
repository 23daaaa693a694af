#pragma once
// The one wrapper over the SIP engine (liblinphone, on an engine thread of its own): credentials, registration with
// the SIP switch, calls, mute, recording, and the call-state notification sip::kCallStateChange (object: the
// sip::CallState's number as decimal text; 1 calling, 2 incoming, 3 early, 4 connecting, 5 confirmed,
// 6 disconnected). It is the app's sip::CallEngine; its operations are the engine's, as documented there, with the
// wrapper's particulars below.

#include <functional>
#include <memory>
#include <string>

#include "sip/CallEngine.h"

class PJSipManager : public sip::CallEngine {
public:
    static PJSipManager& shareManager();

    void setCode(char* code) override;
    void setPassWord(char* password) override;
    void setSipSever(char* address) override;
    void setPort_(char* port) override;
    void setPort(int port) override;

    // Starts the engine thread, on which a core is made and dropped at once: the engine's libraries do their
    // first-time set-up (crypto self-tests, sound cards, grammars) there, so the first login starts the engine
    // without it. The thread then sleeps until a login; once per process.
    void warmUp() override;
    // Starts the engine and adds the account, or only re-adds the account (60 s) when the engine already runs.
    void registerOnServer() override;
    // Replaces the account: registration lifetime 60 s for 0 (foreground), 700 s otherwise.
    void registerAccountWithState(int state) override;
    // Removes the account; always true.
    bool deleteSip() override;
    // Destroys the engine; a later registerOnServer starts a fresh one.
    void destory() override;
    bool registe() const override;
    bool lost() const override;
    void setLost(bool lost) override;

    // Sets callOperator from the number's carrier, then calls the cleaned number; false when the engine does not
    // run or refuses the target at once.
    bool callOutWithNumber(const std::string& number) override;
    // Sets callOperator from the carrier patterns (unchanged when none matches).
    void isMobileNumber(const std::string& number);
    void acceptWithCallId(int callId) override;
    void hangupCall() override;
    void mutethecall() override;
    void unmutethecall() override;
    std::string callOperator() const override;

    // Whether the switch has accepted the account's registration (diagnostics and tests; nothing in the app waits
    // on it).
    bool registered() const override;

    // The call screens install the incoming-call screen here.
    void setIncomingCallPresenter(std::function<void(int callId, const std::string& number)> presenter) override;

    // Recording of the current call's audio (both parties) to a WAV file; false when there is no call or the file
    // cannot be written.
    bool startRecording(const std::string& wavPath) override;
    void stopRecording() override;

    ~PJSipManager() override;

private:
    PJSipManager();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
