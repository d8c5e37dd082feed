/*
 * Works out the retrace state from the time since start_ modulo the frame length, so nothing is
 * kept between calls.
 */
#include "platform/ega/retrace_clock.h"

#include <thread>

namespace ixoral::platform {

namespace {

using Nanos = std::chrono::nanoseconds;

constexpr Nanos kFrame{static_cast<int64_t>(1e9 / RealTimeRetrace::kRefreshHz)};
constexpr Nanos kRetrace{static_cast<int64_t>(RealTimeRetrace::kRetraceMs * 1e6)};

}  // namespace

bool RealTimeRetrace::inRetrace() {
    const Nanos elapsed = Clock::now() - start_;
    return elapsed % kFrame < kRetrace;
}

void RealTimeRetrace::awaitEdge() {
    const Nanos elapsed = Clock::now() - start_;
    const Nanos frameStart = elapsed - elapsed % kFrame;
    const Nanos phase = elapsed - frameStart;
    // From 1 ms into a frame the next edge is at 1.25 ms; from 5 ms it is the next frame's start.
    const Nanos edge = frameStart + (phase < kRetrace ? kRetrace : kFrame);
    std::this_thread::sleep_until(start_ + edge);
}

}  // namespace ixoral::platform
