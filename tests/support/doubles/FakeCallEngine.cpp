/*
 * Implements the fake engine. Account operations go through note, which appends their text and the
 * current queue label under the mutex. The setters that take C texts free them after noting. Call
 * operations fill public fields that tests read. startRecording writes a mono tone WAV whose
 * length and rate the test sets.
 */
#include "support/doubles/FakeCallEngine.h"

#include <sndfile.h>

#include <cmath>

#include "common/CString.h"
#include "platform/Dispatch.h"

namespace {

// Writes `seconds` of a 440 Hz tone, mono, at `rate`, as 16-bit WAV.
bool writeToneWav(const std::string& path, double seconds, int rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    // Truncated, e.g. 1.0 s at 8000 Hz gives 8000 samples.
    const int frames = static_cast<int>(seconds * rate);
    std::vector<short> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[static_cast<size_t>(i)] = static_cast<short>(8000 * std::sin(2 * M_PI * 440.0 * i / rate));
    sf_write_short(f, samples.data(), frames);
    // Success hangs on closing the file, so a failure that only shows at close still reports
    // false.
    return sf_close(f) == 0;
}

}  // namespace

std::vector<FakeCallEngine::Call> FakeCallEngine::accountCalls() const {
    std::lock_guard lock(mutex_);
    return accountCalls_;
}

void FakeCallEngine::reset() {
    std::lock_guard lock(mutex_);
    accountCalls_.clear();
    registe_ = lost_ = false;
}

void FakeCallEngine::note(std::string what) {
    std::lock_guard lock(mutex_);
    accountCalls_.push_back({std::move(what), dispatch::current_queue_label()});
}

// The engine owns the credentials' C texts: noted, then released.
void FakeCallEngine::noteText(const char* name, char* text) {
    note(std::string(name) + " " + (text ? text : "(null)"));
    // Ownership of the text passes here, so callers must not touch it after the call; a null text
    // is noted as "(null)".
    text::freeCString(text);
}

void FakeCallEngine::setCode(char* code) {
    noteText("setCode", code);
}
void FakeCallEngine::setPassWord(char* password) {
    noteText("setPassWord", password);
}
void FakeCallEngine::setSipSever(char* address) {
    noteText("setSipSever", address);
}
void FakeCallEngine::setPort_(char* port) {
    noteText("setPort_", port);
}
void FakeCallEngine::setPort(int port) {
    note("setPort " + std::to_string(port));
}
void FakeCallEngine::registerOnServer() {
    note("registerOnServer");
}
void FakeCallEngine::registerAccountWithState(int state) {
    note("registerAccountWithState " + std::to_string(state));
}
bool FakeCallEngine::deleteSip() {
    note("deleteSip");
    return true;
}
void FakeCallEngine::destory() {
    note("destory");
}
void FakeCallEngine::setLost(bool lost) {
    note(std::string("setLost ") + (lost ? "1" : "0"));
    lost_ = lost;
}

bool FakeCallEngine::callOutWithNumber(const std::string& number) {
    dialled.push_back(number);
    // The hook runs after the number is added to dialled and before the result is returned.
    if (onCallOut) onCallOut(number);
    return placesCalls;
}

void FakeCallEngine::acceptWithCallId(int callId) {
    // Lets tests check that accepting was moved onto the main thread.
    acceptedOnMainThread = dispatch::is_main_thread();
    acceptedCallId = callId;
}

bool FakeCallEngine::startRecording(const std::string& wavPath) {
    // When recording is off, no file is written and nothing is added to recordings.
    if (!canRecord) return false;
    recordings.push_back(wavPath);
    return writeToneWav(wavPath, toneSeconds, toneRate);
}
