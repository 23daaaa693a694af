/*
 * Reads kilobyte figures from a process's /proc status file, and resets this process's peak
 * through clear_refs.
 */
#include "Resident.h"

#include <fstream>
#include <string>

namespace benchmarks {
namespace {

long statusKilobytes(int pid, const std::string& field) {
    std::ifstream status(pid ? "/proc/" + std::to_string(pid) + "/status" : std::string("/proc/self/status"));
    std::string key;
    long value = 0;
    // Each line's first token is compared with the field and the rest of the line is skipped, up
    // to 4,096 characters. A missing field or an unreadable file gives 0.
    while (status >> key) {
        if (key == field) {
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

}  // namespace

long residentKilobytes(int pid) {
    return statusKilobytes(pid, "VmRSS:");
}

long peakResidentKilobytes(int pid) {
    return statusKilobytes(pid, "VmHWM:");
}

bool resetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";  // resets the high-water mark of resident memory only
    clear.flush();
    return static_cast<bool>(clear);
}

}  // namespace benchmarks
