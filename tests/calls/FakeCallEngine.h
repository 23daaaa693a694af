#pragma once
// A call engine that places nothing: it counts what the screens ask for and, when recording, writes a WAV of a
// tone, as the SIP engine writes the call's audio.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sip/CallEngine.h"

class FakeCallEngine : public sip::CallEngine {
public:
    void callOutWithNumber(const std::string& number) override;
    void acceptWithCallId(int callId) override;
    void hangupCall() override { ++hangups; }
    void mutethecall() override { ++mutes; }
    void unmutethecall() override { ++unmutes; }
    std::string callOperator() override { return carrier; }
    bool startRecording(const std::string& wavPath) override;
    void stopRecording() override { ++recordingStops; }
    void setIncomingCallPresenter(std::function<void(int, const std::string&)> presenter) override {
        incomingPresenter = std::move(presenter);
    }

    std::string carrier = "中国移动";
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
};

// Writes `seconds` of a 440 Hz tone, mono, at `rate`, as 16-bit WAV.
bool writeToneWav(const std::string& path, double seconds, int rate);
