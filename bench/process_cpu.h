// The processor time of the whole process, for the benchmarks' cpu_ms counters.
#pragma once

#include <sys/resource.h>

namespace ixoral::bench {

// User and system time of every thread of the process so far, in milliseconds.
inline double processCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

}  // namespace ixoral::bench
