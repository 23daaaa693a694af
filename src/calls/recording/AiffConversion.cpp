/*
 * Turns the engine's WAV into exactly the requested number of recording-format frames. A Resampler
 * reads the source in chunks and interpolates stereo 44100 Hz frames on demand.
 * writeInRecordingFormat collects those frames in blocks of 4096 and pads with leading and
 * trailing silence. Frames are counted as written even after a write fails, so every loop still
 * reaches its end and the failure is reported once.
 */
#include "calls/recording/AiffConversion.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace calls {
namespace {

// Closes the input file when the reading block ends, on every path out of it.
struct SndCloser {
    SNDFILE* file;
    ~SndCloser() {
        if (file) sf_close(file);
    }
};

// Stereo frames at 44100 Hz from an open source file, read on as they are asked for. Output frame k lies at
// k * step in the source, between two source frames; there are length() of them.
class Resampler {
public:
    // step is the source distance between output frames: an 8000 Hz source gives 8000/44100, about
    // 0.181 source frames per output frame.
    Resampler(SNDFILE* in, const SF_INFO& info)
        : in_(in),
          channels_(info.channels),
          sourceFrames_(info.frames),
          step_(static_cast<double>(info.samplerate) / kRecordingSampleRate),
          chunk_(4096 * static_cast<size_t>(info.channels)) {}

    // The frames k with k * step before the end of the source.
    sf_count_t length() const {
        // This is the smallest n with n * step at or past the source end; the two loops undo
        // floating-point error in the division. For example, 8000 frames at 8000 Hz give exactly
        // 44100.
        auto n = static_cast<sf_count_t>(std::ceil(static_cast<double>(sourceFrames_) / step_));
        while (n > 0 && static_cast<double>(n - 1) * step_ >= static_cast<double>(sourceFrames_)) --n;
        while (static_cast<double>(n) * step_ < static_cast<double>(sourceFrames_)) ++n;
        return n;
    }

    // Output frame k, its two samples appended to `out`; false once the source has no more.
    bool frame(sf_count_t k, std::vector<float>& out) {
        const double position = static_cast<double>(k) * step_;
        const auto index = static_cast<sf_count_t>(std::floor(position));
        // The window must hold index and index + 1. Frames before index are dropped and 4096 more
        // are read. A first call with a large k, after skipped audio, therefore reads on through
        // the source until it reaches them.
        while (!ended_ && index + 1 >= windowStart_ + available()) {
            // Keep only what interpolation still needs before reading on.
            const sf_count_t drop = std::clamp<sf_count_t>(index - windowStart_, 0, available());
            window_.erase(window_.begin(), window_.begin() + drop * 2);
            windowStart_ += drop;
            readMore();
        }
        if (index - windowStart_ >= available()) return false;
        const size_t at = static_cast<size_t>(index - windowStart_) * 2;
        // At the last source frame the sample is held rather than interpolated.
        const bool hasNext = index - windowStart_ + 1 < available();
        const float fraction = static_cast<float>(position - static_cast<double>(index));
        for (int c = 0; c < 2; ++c) {
            const float a = window_[at + c];
            const float b = hasNext ? window_[at + 2 + c] : a;
            out.push_back(a + (b - a) * fraction);
        }
        return true;
    }

private:
    sf_count_t available() const { return static_cast<sf_count_t>(window_.size() / 2); }

    // Only the first two channels are kept, and a mono frame is written to both.
    void readMore() {
        const sf_count_t got = sf_readf_float(in_, chunk_.data(), 4096);
        if (got <= 0) {
            ended_ = true;
            return;
        }
        for (sf_count_t f = 0; f < got; ++f) {
            const float* frame = &chunk_[static_cast<size_t>(f * channels_)];
            window_.push_back(frame[0]);
            window_.push_back(channels_ > 1 ? frame[1] : frame[0]);
        }
    }

    SNDFILE* in_;
    int channels_;
    sf_count_t sourceFrames_;
    double step_;
    std::vector<float> chunk_;
    std::vector<float> window_;  // frames [windowStart_, windowStart_ + available())
    sf_count_t windowStart_ = 0;
    bool ended_ = false;
};

}  // namespace

bool writeInRecordingFormat(const std::filesystem::path& wav, sf_count_t frames, SNDFILE* out, std::string* error) {
    constexpr size_t kBlock = 4096;
    std::vector<float> output;
    output.reserve(2 * kBlock);
    sf_count_t written = 0;
    bool writeFailed = false;
    auto flush = [&] {
        const auto n = static_cast<sf_count_t>(output.size() / 2);
        if (n > 0 && !writeFailed) writeFailed = sf_writef_float(out, output.data(), n) != n;
        written += n;
        output.clear();
    };
    auto silenceUntil = [&](sf_count_t end) {
        while (written + static_cast<sf_count_t>(output.size() / 2) < end) {
            output.push_back(0);
            output.push_back(0);
            if (output.size() >= 2 * kBlock) flush();
        }
    };

    bool readable = true;
    std::string readError;
    std::error_code ec;
    // A failure to check for the file counts as no file: the output is silence only and the result
    // is true.
    if (std::filesystem::exists(wav, ec)) {
        SF_INFO info{};
        SndCloser in{sf_open(wav.c_str(), SFM_READ, &info)};
        if (!in.file) {
            readable = false;
            readError = sf_strerror(nullptr);
        } else if (info.channels < 1 || info.samplerate < 1) {
            readable = false;
            readError = "unusable audio parameters";
        } else {
            Resampler source(in.file, info);
            const sf_count_t length = source.length();
            // Audio longer than frames starts at source frame skip; shorter audio is preceded by
            // frames - length silent frames. For frames 441000 (10 s) and audio of 300000, 141000
            // silent frames come first.
            const sf_count_t skip = std::max<sf_count_t>(0, length - frames);
            silenceUntil(std::max<sf_count_t>(0, frames - length));
            for (sf_count_t k = skip; written + static_cast<sf_count_t>(output.size() / 2) < frames; ++k) {
                if (!source.frame(k, output)) break;
                if (output.size() >= 2 * kBlock) flush();
            }
        }
    }
    // Silence where no audio flowed, or where it could not be read.
    silenceUntil(frames);
    flush();
    // A write failure is reported ahead of an unreadable input.
    if (writeFailed) {
        if (error) *error = sf_strerror(out);
        return false;
    }
    if (!readable) {
        if (error) *error = readError;
        return false;
    }
    return true;
}

}  // namespace calls
