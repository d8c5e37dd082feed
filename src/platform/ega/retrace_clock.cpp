/*
 * Derives the retrace from the time elapsed since construction, taken modulo the frame length, so
 * nothing has to tick in the background. Until the display is shown, a look counter alternates the
 * answer instead and waiting returns at once. A poller alternates inRetrace with awaitEdge, and
 * both work from the same start time and time source, so their edges agree.
 */
#include "platform/ega/retrace_clock.h"

#include <thread>

namespace ixoral::platform {

namespace {

using Nanos = std::chrono::nanoseconds;

constexpr Nanos kFrame{static_cast<int64_t>(1e9 / RealTimeRetrace::kRefreshHz)};
constexpr Nanos kRetrace{static_cast<int64_t>(RealTimeRetrace::kRetraceMs * 1e6)};

class SteadyTime final : public RetraceTime {
  public:
    Clock::time_point now() override { return Clock::now(); }
    void sleepUntil(Clock::time_point until) override { std::this_thread::sleep_until(until); }
};

}  // namespace

RetraceTime& steadyTime() {
    static SteadyTime time;
    return time;
}

RealTimeRetrace::RealTimeRetrace(RetraceTime& time) : time_(time), start_(time.now()) {}

bool RealTimeRetrace::inRetrace() {
    if (!shown_) {
        // The count runs on across mode sets, so the first look after one may report either phase.
        return (looksUnshown_++ & 1) == 0;
    }
    const Nanos elapsed = time_.now() - start_;
    return elapsed % kFrame < kRetrace;
}

void RealTimeRetrace::awaitEdge() {
    if (!shown_) {
        return;
    }
    const Nanos elapsed = time_.now() - start_;
    const Nanos frameStart = elapsed - elapsed % kFrame;
    const Nanos phase = elapsed - frameStart;
    // Inside the retrace the next edge is its end; after it, the start of the next frame. At 5 ms
    // the phase is past 1.25 ms, so the sleep runs to about 16.67 ms.
    const Nanos edge = frameStart + (phase < kRetrace ? kRetrace : kFrame);
    time_.sleepUntil(start_ + edge);
}

}  // namespace ixoral::platform
