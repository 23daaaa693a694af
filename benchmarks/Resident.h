#pragma once
// The resident memory of this process (or of process `pid`), in kilobytes (0 where /proc does not say): now, and at
// its highest since the process started or since the peak was last reset.

namespace benchmarks {

long residentKilobytes(int pid = 0);
long peakResidentKilobytes(int pid = 0);
// Starts this process's peak afresh from the memory resident now, so that one step's peak can be read on its own;
// false where the kernel does not allow it.
bool resetPeakResident();

}  // namespace benchmarks
