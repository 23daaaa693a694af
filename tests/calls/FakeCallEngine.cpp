/*
 * Implements the fake's call hooks. Dialled numbers are kept and passed to onCallOut when set, and
 * an accept records its id and whether it came on the main thread. Recording, when canRecord
 * allows it, writes a tone WAV at the path the engine was given.
 */
#include "FakeCallEngine.h"

#include <sndfile.h>

#include <cmath>

#include "platform/Dispatch.h"

void FakeCallEngine::callOutWithNumber(const std::string& number) {
    dialled.push_back(number);
    if (onCallOut) onCallOut(number);
}

void FakeCallEngine::acceptWithCallId(int callId) {
    acceptedOnMainThread = dispatch::is_main_thread();
    acceptedCallId = callId;
}

bool FakeCallEngine::startRecording(const std::string& wavPath) {
    if (!canRecord) return false;
    recordings.push_back(wavPath);
    return writeToneWav(wavPath, toneSeconds, toneRate);
}

bool writeToneWav(const std::string& path, double seconds, int rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    // The frame count is truncated: 1.5 s at 8000 Hz gives 12000 frames.
    const int frames = static_cast<int>(seconds * rate);
    std::vector<short> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[static_cast<size_t>(i)] = static_cast<short>(8000 * std::sin(2 * M_PI * 440.0 * i / rate));
    sf_write_short(f, samples.data(), frames);
    return sf_close(f) == 0;
}
