#pragma once
// The SIP engine of the tests of start-up, login, the dial pad and the call screens: it registers and places
// nothing. The account operations are noted in order, with the label of the queue each ran on; the call
// operations are counted; recording writes a WAV of a tone, as the SIP engine writes the call's audio. What it
// reports (registe, lost, whether a call is placed, the carrier) is set by the test.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "sip/CallEngine.h"

class FakeCallEngine : public sip::CallEngine {
public:
    struct Call {
        std::string what;   // e.g. "setCode 1000", "registerOnServer", "registerAccountWithState 1"
        std::string queue;  // dispatch::current_queue_label() when it ran
    };
    // The account operations asked for so far, oldest first.
    std::vector<Call> accountCalls() const;
    // Forgets them, and has no account added and no call lost in the background.
    void reset();
    void setRegiste(bool registe) { registe_ = registe; }
    void setLostFlag(bool lost) { lost_ = lost; }

    void setCode(char* code) override;
    void setPassWord(char* password) override;
    void setSipSever(char* address) override;
    void setPort_(char* port) override;
    void setPort(int port) override;
    void registerOnServer() override;
    void registerAccountWithState(int state) override;
    bool deleteSip() override;
    void destory() override;
    bool registe() const override { return registe_; }
    bool lost() const override { return lost_; }
    void setLost(bool lost) override;

    bool callOutWithNumber(const std::string& number) override;
    void acceptWithCallId(int callId) override;
    void hangupCall() override { ++hangups; }
    void mutethecall() override { ++mutes; }
    void unmutethecall() override { ++unmutes; }
    std::string callOperator() const override { return carrier; }
    bool startRecording(const std::string& wavPath) override;
    void stopRecording() override { ++recordingStops; }
    void setIncomingCallPresenter(std::function<void(int, const std::string&)> presenter) override {
        incomingPresenter = std::move(presenter);
    }

    std::string carrier = "中国移动";
    std::atomic<bool> placesCalls{true};
    bool canRecord = true;
    double toneSeconds = 1.0;
    int toneRate = 8000;
    std::function<void(const std::string& number)> onCallOut;

    std::atomic<int> hangups{0}, mutes{0}, unmutes{0}, recordingStops{0};
    std::atomic<int> acceptedCallId{-1};
    std::atomic<bool> acceptedOnMainThread{false};
    std::vector<std::string> dialled;
    std::vector<std::string> recordings;
    std::function<void(int, const std::string&)> incomingPresenter;

private:
    void note(std::string what);
    void noteText(const char* name, char* text);

    mutable std::mutex mutex_;
    std::vector<Call> accountCalls_;
    std::atomic<bool> registe_{false}, lost_{false};
};
