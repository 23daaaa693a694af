#include "calls/recording/AiffConversion.h"

#include <cmath>
#include <vector>

namespace calls {
namespace {

struct SndCloser {
    SNDFILE* file;
    ~SndCloser() {
        if (file) sf_close(file);
    }
};

}  // namespace

bool appendInRecordingFormat(const std::filesystem::path& wav, SNDFILE* out, std::string* error) {
    SF_INFO info{};
    SndCloser in{sf_open(wav.c_str(), SFM_READ, &info)};
    if (!in.file) {
        if (error) *error = sf_strerror(nullptr);
        return false;
    }
    if (info.channels < 1 || info.samplerate < 1) {
        if (error) *error = "unusable audio parameters";
        return false;
    }
    const int channels = info.channels;
    const double step = static_cast<double>(info.samplerate) / kRecordingSampleRate;

    // The source as stereo frames; `window` holds frames [windowStart, windowStart + window.size() / 2).
    std::vector<float> window;
    sf_count_t windowStart = 0;
    bool sourceEnded = false;
    std::vector<float> chunk(4096 * static_cast<size_t>(channels));
    auto readMore = [&] {
        const sf_count_t got = sf_readf_float(in.file, chunk.data(), 4096);
        if (got <= 0) {
            sourceEnded = true;
            return;
        }
        for (sf_count_t f = 0; f < got; ++f) {
            const float* frame = &chunk[static_cast<size_t>(f * channels)];
            window.push_back(frame[0]);
            window.push_back(channels > 1 ? frame[1] : frame[0]);
        }
    };

    std::vector<float> output;
    output.reserve(2 * 4096);
    auto flush = [&] {
        const auto frames = static_cast<sf_count_t>(output.size() / 2);
        const bool ok = frames == 0 || sf_writef_float(out, output.data(), frames) == frames;
        output.clear();
        return ok;
    };

    for (double position = 0;; position += step) {
        const auto index = static_cast<sf_count_t>(std::floor(position));
        while (!sourceEnded && index + 1 >= windowStart + static_cast<sf_count_t>(window.size() / 2)) {
            // Keep only what interpolation still needs before reading on.
            const sf_count_t drop = std::max<sf_count_t>(0, index - windowStart);
            window.erase(window.begin(), window.begin() + drop * 2);
            windowStart += drop;
            readMore();
        }
        const sf_count_t available = static_cast<sf_count_t>(window.size() / 2);
        if (index - windowStart >= available) break;
        const size_t at = static_cast<size_t>(index - windowStart) * 2;
        const bool hasNext = index - windowStart + 1 < available;
        const float fraction = static_cast<float>(position - static_cast<double>(index));
        for (int c = 0; c < 2; ++c) {
            const float a = window[at + c];
            const float b = hasNext ? window[at + 2 + c] : a;
            output.push_back(a + (b - a) * fraction);
        }
        if (output.size() >= 2 * 4096 && !flush()) {
            if (error) *error = sf_strerror(out);
            return false;
        }
    }
    if (!flush()) {
        if (error) *error = sf_strerror(out);
        return false;
    }
    return true;
}

}  // namespace calls
