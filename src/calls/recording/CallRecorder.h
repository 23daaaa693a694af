#pragma once
// The audio recorder of the outgoing-call screen: it records the call's own audio (both parties, from the SIP
// engine) into an AIFF file of the recording format. The file is claimed when recording starts, so an existing
// file is never overwritten; the engine's WAV is turned into the AIFF in the background once recording stops.
// The file lasts from the start to the stop, as the installed clock counts them, whatever the call did meanwhile:
// where no audio flowed (the call still ringing, or over before it was answered) it holds silence.
// Main thread only; the delegate is told on the background thread that completes the file.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace calls {

class CallRecorder {
public:
    struct Delegate {
        std::function<void(bool successfully)> didFinishRecording;
        std::function<void(const std::string& error)> encodeErrorDidOccur;
    };

    explicit CallRecorder(std::filesystem::path file);
    ~CallRecorder();
    CallRecorder(const CallRecorder&) = delete;
    CallRecorder& operator=(const CallRecorder&) = delete;

    // Claims the file. False (and nothing recorded) when it cannot be made, for instance in a folder that is not
    // writable or when a file of that name exists.
    bool prepareToRecord();
    // Starts recording; false when the file could not be claimed. A call that has no audio yet is recorded from
    // the moment callConnected() is told.
    bool record();
    bool isRecording() const { return recording_; }
    // Told at each confirmed state of the call: makes sure the engine records the call's audio.
    void callConnected();
    // Stops; the AIFF is completed in the background, where the delegate is then told. Gives the length of the
    // recording, from the start to now: the length of the file.
    std::chrono::milliseconds stop();

    void setDelegate(Delegate delegate) { delegate_ = std::move(delegate); }
    const std::filesystem::path& file() const { return file_; }

    struct Output;

private:
    bool startEngineRecording();

    std::filesystem::path file_;
    std::filesystem::path wav_;
    std::shared_ptr<Output> output_;
    Delegate delegate_;
    std::chrono::system_clock::time_point started_;
    bool recording_ = false;
    bool engineRecording_ = false;
};

}  // namespace calls
