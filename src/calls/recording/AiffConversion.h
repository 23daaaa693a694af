#pragma once
// The recording format: AIFF, 2 channels, 44100 Hz, 32-bit linear PCM. The SIP engine records a call as WAV in
// its own rate and channel count, and only while the call's audio runs; this turns that into a recording of the
// format that lasts exactly as long as the recording ran.

#include <filesystem>
#include <string>

#include <sndfile.h>

namespace calls {

inline constexpr int kRecordingChannels = 2;
inline constexpr int kRecordingSampleRate = 44100;
inline constexpr int kRecordingFormat = SF_FORMAT_AIFF | SF_FORMAT_PCM_32;

// Writes exactly `frames` frames to `out`, an open file of the recording format: the audio of `wav`, resampled
// (linear interpolation) to 44100 Hz in two channels (mono is copied to both), ends the recording and silence
// comes before it, where no audio flowed. Audio longer than `frames` loses its beginning; a `wav` that does not
// exist gives silence only. False, with the reason in `error`, when `wav` exists but cannot be read (the frames
// are then silence) or `out` cannot be written.
bool writeInRecordingFormat(const std::filesystem::path& wav, sf_count_t frames, SNDFILE* out, std::string* error);

}  // namespace calls
