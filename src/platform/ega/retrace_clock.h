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
    // A mode set: the display shows nothing of the new mode until it is next shown.
    virtual void modeSet() {}
    // The display has been shown: the console let the host show it.
    virtual void displayShown() {}
};

// Where the real-time retrace reads the time and sleeps: the steady clock, or a simulated one.
class RetraceTime {
  public:
    using Clock = std::chrono::steady_clock;
    virtual ~RetraceTime() = default;
    virtual Clock::time_point now() = 0;
    virtual void sleepUntil(Clock::time_point until) = 0;
};

// The steady clock and the thread's sleep.
RetraceTime& steadyTime();

// 60 frames a second, the retrace taking the first 1.25 ms of each frame. The emulated display
// has no snow and no tearing, so a wait for the retrace matters only where its pace is seen: a
// palette load waits for a real retrace only while the display shows the mode it is loaded in.
// From a mode set until the display is next shown no one can see when a load takes effect, and
// the retrace is there at every other look, as the stepped clock has it: the palette loads that
// follow a mode set (the start-up, enterGraphicsMode, a screen file's palette) cost no time,
// while the loads of the colour animation, made with its picture on show, keep one frame each.
class RealTimeRetrace final : public RetraceClock {
  public:
    static constexpr double kRefreshHz = 60.0;
    static constexpr double kRetraceMs = 1.25;
    explicit RealTimeRetrace(RetraceTime& time = steadyTime());
    bool inRetrace() override;
    // Sleeps to the next start or end of a retrace.
    void awaitEdge() override;
    void modeSet() override { shown_ = false; }
    void displayShown() override { shown_ = true; }

  private:
    using Clock = RetraceTime::Clock;
    RetraceTime& time_;
    Clock::time_point start_;
    bool shown_ = false;
    uint64_t looksUnshown_ = 0;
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
