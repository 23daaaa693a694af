#pragma once
// Audio files for the playback tests: a sine of the given length in any format libsndfile writes.

#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

namespace testsupport {

struct ToneFormat {
    int rate = 44100;
    int channels = 2;
    int format = SF_FORMAT_AIFF | SF_FORMAT_PCM_32;  // the recording format
};

// Writes `seconds` of a 440 Hz sine at half scale; false when the file cannot be written.
inline bool writeTone(const std::filesystem::path& path, double seconds, ToneFormat format = {}) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    SF_INFO info{};
    info.samplerate = format.rate;
    info.channels = format.channels;
    info.format = format.format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    const auto frames = static_cast<sf_count_t>(seconds * format.rate);
    std::vector<float> block(static_cast<size_t>(format.rate) * static_cast<size_t>(format.channels));
    for (sf_count_t done = 0; done < frames;) {
        const sf_count_t n = std::min<sf_count_t>(format.rate, frames - done);
        for (sf_count_t i = 0; i < n; ++i)
            for (int c = 0; c < format.channels; ++c)
                block[static_cast<size_t>(i * format.channels + c)] =
                    0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * double(done + i) / format.rate));
        sf_writef_float(f, block.data(), n);
        done += n;
    }
    sf_close(f);
    return true;
}

}  // namespace testsupport
