#pragma once
// The app's call engine: the engine library (sip/EngineModule.h), loaded when the app warms the engine up after its
// first frame, or else the first time the engine is needed, that is when a login or relogin hands over the SIP
// credentials or registers. Until then nothing of it is in the process, so the first screen comes up without it,
// and what needs no engine answers as sip::NoCallEngine does (no account, no call). A library that is missing or cannot
// be loaded leaves the app without calls: one diagnostic line says why, and the engine stays NoCallEngine. Any thread;
// the load runs on the thread that needs it first, and others needing it meanwhile wait for it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/AudioPlayer.h"
#include "sip/CallEngine.h"

namespace sip {

class ModuleEngine : public CallEngine {
public:
    explicit ModuleEngine(std::filesystem::path library);
    // Waits for a warm-up under way.
    ~ModuleEngine() override;

    // The engine library among the running program's first-use libraries (platform/ProgramFolders.h).
    static std::filesystem::path shipped();

    // Loads the library unless that was done (or failed) before; the library's engine, or null without one.
    CallEngine* load();
    // Holds every load until releaseLoads(), or for `longest` at most. The app holds them until its first frame is
    // painted, so that a relogin answered sooner does not load the library while that frame is drawn.
    void holdLoads(std::chrono::milliseconds longest);
    void releaseLoads();
    // Whether the library's engine is in place (without loading it).
    bool loaded() const { return engine_.load() != nullptr; }

    // The audio player's backend: the library's, loaded at the first file played when no login loaded it before.
    platform::AudioPlayer::Backend playbackBackend();

    // Loads the library and lets its engine warm up, on a thread of its own (held loads wait as ever); once.
    void warmUp() override;

    // Load the library.
    void setCode(char* code) override;
    void setPassWord(char* password) override;
    void setSipSever(char* address) override;
    void setPort_(char* port) override;
    void setPort(int port) override;
    void registerOnServer() override;

    // Reach the library's engine once loaded; before, no engine runs, so they answer as NoCallEngine.
    void registerAccountWithState(int state) override;
    bool deleteSip() override;
    void destory() override;
    bool registe() const override;
    bool registered() const override;
    bool lost() const override;
    void setLost(bool lost) override;
    bool callOutWithNumber(const std::string& number) override;
    void acceptWithCallId(int callId) override;
    void hangupCall() override;
    void mutethecall() override;
    void unmutethecall() override;
    std::string callOperator() const override;
    bool startRecording(const std::string& wavPath) override;
    void stopRecording() override;
    // Kept, and handed to the library's engine when it is loaded.
    void setIncomingCallPresenter(std::function<void(int callId, const std::string& number)> presenter) override;

private:
    // The loaded engine, or the stand-in.
    CallEngine& current();
    const CallEngine& current() const;
    // Loads, and the loaded engine or the stand-in.
    CallEngine& needed();

    std::filesystem::path library_;
    std::mutex holdMutex_;
    std::condition_variable released_;
    bool holding_ = false;
    std::chrono::steady_clock::time_point holdEnd_;
    std::once_flag once_;
    NoCallEngine none_;
    std::mutex mutex_;  // the presenter, and the engine's arrival
    std::function<void(int, const std::string&)> presenter_;
    platform::AudioPlayer::Backend playback_;  // set once, before engine_
    std::atomic<CallEngine*> engine_{nullptr};
    std::once_flag warmOnce_;
    std::thread warming_;
};

}  // namespace sip
