// The real time of the key tests: each costs about 10 microseconds, as the DOS input-status call
// took, slept off in batches of a millisecond (a sleep that short is worth the thread's wake-up)
// so that the pace holds on average.
#pragma once

#include <chrono>

namespace ixoral::window {

class KeyTestPace {
  public:
    using Clock = std::chrono::steady_clock;

    // One key test's cost.
    void pay();

  private:
    // The real time the key tests have cost and not yet slept (negative: slept ahead).
    Clock::duration owed_{};
};

}  // namespace ixoral::window
