#pragma once
// A benchmark that times a launch starts a program (itself again, /proc/self/exe, or another build of it) as a probe
// and reads what the probe reports on its standard output.

#include <optional>
#include <string>
#include <vector>

namespace benchmarks {

struct ProbeRun {
    long long startedNanoseconds;  // on monotonicNanoseconds(), just before the probe was started
    std::string output;            // all the probe wrote to its standard output, once it has ended
};

// Nanoseconds on the steady clock, which the probe reports its moments on too.
long long monotonicNanoseconds();

// Runs `program` with `arguments` to its end; nothing when it could not be started.
std::optional<ProbeRun> runProbe(const std::string& program, const std::vector<std::string>& arguments);

// The last line of `output` (the app's diagnostic lines come before the probe's report).
std::string lastLine(const std::string& output);

}  // namespace benchmarks
