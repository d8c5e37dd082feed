/*
 * Derives the retrace signal from elapsed real time: it is on at each frame's start.
 */
#include "platform/retrace_clock.h"

namespace ixoral::platform {

bool RealTimeRetrace::inRetrace() {
    using namespace std::chrono;
    const double elapsedMs = duration<double, std::milli>(steady_clock::now() - start_).count();
    const double frameMs = 1000.0 / kRefreshHz;
    // Drops whole frames: 2.25 elapsed leave a quarter frame.
    const double phaseMs =
        elapsedMs - frameMs * static_cast<double>(static_cast<uint64_t>(elapsedMs / frameMs));
    return phaseMs < kRetraceMs;
}

}  // namespace ixoral::platform
