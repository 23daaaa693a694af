#pragma once
// The resident memory of this process now, in kilobytes (0 where /proc does not say).

namespace benchmarks {

long residentKilobytes();

}  // namespace benchmarks
