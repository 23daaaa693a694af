#pragma once
// What the call tests check in a recorded AIFF file: its format, and how loud it is (peak and RMS of all samples).

#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <vector>

struct AiffFacts {
    SF_INFO info{};
    double peak = 0;
    double rms = 0;
};

// The facts of the file; an unreadable file gives zeros.
inline AiffFacts readAiff(const std::filesystem::path& path) {
    AiffFacts facts;
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &facts.info);
    if (!f) return facts;
    std::vector<float> frames(static_cast<size_t>(facts.info.frames * facts.info.channels));
    sf_readf_float(f, frames.data(), facts.info.frames);
    sf_close(f);
    double sum = 0;
    for (float s : frames) {
        facts.peak = std::max(facts.peak, static_cast<double>(std::fabs(s)));
        sum += static_cast<double>(s) * s;
    }
    facts.rms = frames.empty() ? 0 : std::sqrt(sum / static_cast<double>(frames.size()));
    return facts;
}
