#include "platform/keyboard/stop_signals.h"

#include <array>
#include <atomic>

namespace ixoral::platform {

namespace {

constexpr std::array<int, 2> kSignals = {SIGINT, SIGTERM};

// Objects of static storage only, as a handler may reach: a lock-free flag, and the actions
// before, written before the handler is installed and only read by it.
std::atomic<bool> stopAsked{false};
static_assert(std::atomic<bool>::is_always_lock_free);
std::array<struct sigaction, kSignals.size()> previous{};

void noteStop(int signal) {
    const bool again = stopAsked.exchange(true);
    for (size_t i = 0; i < kSignals.size(); ++i) {
        sigaction(kSignals[i], &previous[i], nullptr);
    }
    if (again) {
        // A second signal that reached another thread before the actions were put back: it
        // does what it did before, once this handler returns.
        raise(signal);
    }
}

}  // namespace

StopSignals::StopSignals() {
    stopAsked.store(false);
    struct sigaction action {};
    action.sa_handler = noteStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignals.size(); ++i) {
        sigaction(kSignals[i], nullptr, &previous[i]);
        // A signal ignored (SIGINT in a job a shell starts in the background) stays ignored.
        if (previous[i].sa_handler != SIG_IGN) {
            sigaction(kSignals[i], &action, nullptr);
        }
    }
}

StopSignals::~StopSignals() {
    for (size_t i = 0; i < kSignals.size(); ++i) {
        sigaction(kSignals[i], &previous[i], nullptr);
    }
}

bool StopSignals::requested() {
    return stopAsked.load(std::memory_order_relaxed);
}

}  // namespace ixoral::platform
