#include "platform/files/deferred_signals.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <mutex>

namespace ixoral::platform {

namespace {

constexpr std::array<int, 3> kEndingSignals = {SIGINT, SIGTERM, SIGHUP};

// The signal that came while the writes went on, or 0; all a handler may touch.
std::atomic<int> pending{0};
static_assert(std::atomic<int>::is_always_lock_free);

// The writes going on, and the actions they put aside, for the whole process: the first
// write takes the signals, the last gives them back.
std::mutex guardMutex;
int writers = 0;
std::array<struct sigaction, kEndingSignals.size()> previous{};
std::array<bool, kEndingSignals.size()> taken{};

void recordSignal(int signal) {
    const int savedErrno = errno;
    int none = 0;
    pending.compare_exchange_strong(none, signal);
    errno = savedErrno;
}

}  // namespace

EndingSignalsDeferred::EndingSignalsDeferred() {
    const std::lock_guard lock(guardMutex);
    if (writers++ > 0) {
        return;
    }
    pending.store(0);
    for (size_t i = 0; i < kEndingSignals.size(); ++i) {
        taken[i] = false;
        if (::sigaction(kEndingSignals[i], nullptr, &previous[i]) != 0 ||
            previous[i].sa_handler == SIG_IGN) {
            continue;  // an ignored signal ends nothing
        }
        struct sigaction action {};
        action.sa_handler = recordSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        taken[i] = ::sigaction(kEndingSignals[i], &action, nullptr) == 0;
    }
}

EndingSignalsDeferred::~EndingSignalsDeferred() {
    int signal = 0;
    {
        const std::lock_guard lock(guardMutex);
        if (--writers > 0) {
            return;
        }
        for (size_t i = 0; i < kEndingSignals.size(); ++i) {
            if (taken[i]) {
                ::sigaction(kEndingSignals[i], &previous[i], nullptr);
            }
        }
        signal = pending.exchange(0);
    }
    if (signal != 0) {
        // Handled now as it would have been when it came.
        ::raise(signal);
    }
}

}  // namespace ixoral::platform
