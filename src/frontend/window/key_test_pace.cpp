#include "frontend/window/key_test_pace.h"

#include <algorithm>
#include <thread>

namespace ixoral::window {

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr auto kKeyTestCost = microseconds(10);
// The key tests' cost is slept off once it adds up to this much: their pace holds on average,
// and a sleep is long enough to be worth the thread's wake-up.
constexpr auto kKeyTestSleep = milliseconds(1);

}  // namespace

void KeyTestPace::pay() {
    // Slept off in batches: the cost runs up while the program works or polls, and a sleep
    // that comes out long is paid back by the tests after it.
    owed_ += kKeyTestCost;
    if (owed_ < kKeyTestSleep) {
        return;
    }
    const Clock::time_point from = Clock::now();
    std::this_thread::sleep_for(owed_);
    owed_ -= Clock::now() - from;
    owed_ = std::max<Clock::duration>(owed_, -kKeyTestSleep);
}

}  // namespace ixoral::window
