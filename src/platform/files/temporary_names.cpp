#include "platform/files/temporary_names.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

namespace ixoral::platform {

namespace {

// A signal handler may touch only lock-free atomics and what they guard: a slot's name is
// read by the handler only while its state says it is complete.
enum SlotState : int { kFree, kFilling, kListed };

struct Slot {
    std::atomic<int> state{kFree};
    std::array<char, PATH_MAX> name{};
};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr size_t kSlots = 32;
std::array<Slot, kSlots> slots;

void removeListedAndEnd(int signal) {
    const int savedErrno = errno;
    for (Slot& slot : slots) {
        if (slot.state.load(std::memory_order_acquire) == kListed) {
            ::unlink(slot.name.data());
        }
    }
    errno = savedErrno;
    // SA_RESETHAND has put the default action back: the signal, raised again, ends the program
    // once this handler returns.
    ::raise(signal);
}

}  // namespace

int listTemporaryName(const std::string& name) {
    if (name.size() >= PATH_MAX) {
        return -1;
    }
    for (size_t i = 0; i < slots.size(); ++i) {
        int expected = kFree;
        if (slots[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) {
            std::memcpy(slots[i].name.data(), name.c_str(), name.size() + 1);
            slots[i].state.store(kListed, std::memory_order_release);
            return static_cast<int>(i);
        }
    }
    return -1;
}

void unlistTemporaryName(int slot) {
    if (slot >= 0 && static_cast<size_t>(slot) < slots.size()) {
        slots[static_cast<size_t>(slot)].state.store(kFree, std::memory_order_release);
    }
}

TemporaryNamesRemovedOnSignals::TemporaryNamesRemovedOnSignals(std::initializer_list<int> signals) {
    for (const int signal : signals) {
        Previous previous{signal, {}};
        if (::sigaction(signal, nullptr, &previous.action) != 0 ||
            previous.action.sa_handler != SIG_DFL) {
            continue;  // ignored, or taken care of by somebody else
        }
        struct sigaction action {};
        action.sa_handler = removeListedAndEnd;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        if (::sigaction(signal, &action, nullptr) == 0) {
            previous_.push_back(previous);
        }
    }
}

TemporaryNamesRemovedOnSignals::~TemporaryNamesRemovedOnSignals() {
    for (const Previous& previous : previous_) {
        ::sigaction(previous.signal, &previous.action, nullptr);
    }
}

}  // namespace ixoral::platform
