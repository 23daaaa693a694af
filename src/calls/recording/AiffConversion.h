#pragma once
// The recording format: AIFF, 2 channels, 44100 Hz, 32-bit linear PCM. The SIP engine records a call as WAV in
// its own rate and channel count; this turns that into the recording format.

#include <filesystem>
#include <string>

#include <sndfile.h>

namespace calls {

inline constexpr int kRecordingChannels = 2;
inline constexpr int kRecordingSampleRate = 44100;
inline constexpr int kRecordingFormat = SF_FORMAT_AIFF | SF_FORMAT_PCM_32;

// Reads `wav`, resamples it (linear interpolation) to 44100 Hz and writes it as two channels (mono is copied to
// both) to `out`, an open file of the recording format. False, with the reason in `error`, when `wav` cannot be
// read or `out` written.
bool appendInRecordingFormat(const std::filesystem::path& wav, SNDFILE* out, std::string* error);

}  // namespace calls
