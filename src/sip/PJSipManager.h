#pragma once
// The one wrapper over the SIP engine (liblinphone, on an engine thread of its own): credentials, registration with
// the SIP switch, calls, mute, and the call-state notification "callStateChange" (object: the state as decimal
// text; 1 calling, 2 incoming, 3 early, 4 connecting, 5 confirmed, 6 disconnected).

#include <functional>
#include <memory>
#include <string>

class PJSipManager {
public:
    static PJSipManager& shareManager();

    // Credentials, from the login and relogin replies: C texts made by text::cStringFromNSString, which the wrapper
    // owns from then on (setting one releases the previous).
    void setCode(char* code);
    void setPassWord(char* password);
    void setSipSever(char* address);
    void setPort_(char* port);
    void setPort(int port);

    // Starts the engine and adds the account, or only re-adds the account (60 s) when the engine already runs.
    void registerOnServer();
    // Replaces the account: registration lifetime 60 s for 0 (foreground), 700 s otherwise.
    void registerAccountWithState(int state);
    // Removes the account; always true.
    bool deleteSip();
    // Destroys the engine; a later registerOnServer starts a fresh one.
    void destory();

    // Sets callOperator from the number's carrier, then calls the cleaned number.
    void callOutWithNumber(const std::string& number);
    // Sets callOperator from the carrier patterns (unchanged when none matches).
    void isMobileNumber(const std::string& number);
    void acceptWithCallId(int callId);
    void hangupCall();
    void mutethecall();
    void unmutethecall();

    bool registe() const;
    bool lost() const;
    void setLost(bool lost);
    std::string callOperator() const;

    // Whether the switch has accepted the account's registration (diagnostics and tests; nothing in the app waits
    // on it).
    bool registered() const;

    // Shows the incoming-call screen for a call that arrives while the app is active (the call screens install it;
    // it runs on the main thread with the call's id and the caller's number).
    void setIncomingCallPresenter(std::function<void(int callId, const std::string& number)> presenter);

    // Recording of the current call's audio (both parties) to a WAV file; false when there is no call or the file
    // cannot be written.
    bool startRecording(const std::string& wavPath);
    void stopRecording();

    ~PJSipManager();

private:
    PJSipManager();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
