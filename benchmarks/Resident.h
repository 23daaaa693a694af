#pragma once
// The resident memory of this process (or of process `pid`) now, in kilobytes (0 where /proc does not say).

namespace benchmarks {

long residentKilobytes(int pid = 0);

}  // namespace benchmarks
