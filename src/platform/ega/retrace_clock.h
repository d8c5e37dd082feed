// The vertical retrace that Input Status Register 1 reports: a real 60 Hz clock in the window,
// a clock that steps on every look in the headless machine.
#pragma once

#include <chrono>
#include <cstdint>

namespace ixoral::platform {

class RetraceClock {
  public:
    virtual ~RetraceClock() = default;
    // True while a vertical retrace is in progress.
    virtual bool inRetrace() = 0;
    // Blocks until what inRetrace reports may have changed: a program that polls the status
    // for an edge calls this between its looks instead of spinning.
    virtual void awaitEdge() = 0;
};

// 60 frames a second, the retrace taking the first 1.25 ms of each frame, from the steady clock.
class RealTimeRetrace final : public RetraceClock {
  public:
    static constexpr double kRefreshHz = 60.0;
    static constexpr double kRetraceMs = 1.25;
    bool inRetrace() override;
    // Sleeps to the next start or end of a retrace.
    void awaitEdge() override;

  private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point start_ = Clock::now();
};

// Every look moves on by half a frame: retrace, display, retrace, ... so a wait for the start and
// the end of a retrace costs two looks and no time.
class SteppedRetrace final : public RetraceClock {
  public:
    bool inRetrace() override { return (looks_++ & 1) == 0; }
    void awaitEdge() override {}
    uint64_t looks() const { return looks_; }

  private:
    uint64_t looks_ = 0;
};

}  // namespace ixoral::platform
