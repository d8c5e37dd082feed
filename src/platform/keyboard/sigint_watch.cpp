#include "platform/keyboard/sigint_watch.h"

#include <atomic>

namespace ixoral::platform {

namespace {

// A signal handler reaches no object of the program, only objects of static storage, and may
// only touch lock-free atomics there. This flag is the one such object: it carries nothing but
// "a SIGINT came" from the handler to the next takeSigint().
std::atomic<bool> sigintArrived{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void noteSigint(int) {
    sigintArrived.store(true, std::memory_order_relaxed);
}

}  // namespace

SigintWatch::SigintWatch() {
    struct sigaction action {};
    action.sa_handler = noteSigint;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // system calls go on; the host looks at the flag when it pumps
    sigaction(SIGINT, &action, &previous_);
}

SigintWatch::~SigintWatch() {
    sigaction(SIGINT, &previous_, nullptr);
}

bool takeSigint() {
    return sigintArrived.exchange(false, std::memory_order_relaxed);
}

}  // namespace ixoral::platform
