#include "platform/keyboard/stop_signals.h"

#include <array>

namespace ixoral::platform {

namespace {

constexpr std::array<int, 2> kSignals = {SIGINT, SIGTERM};

// Objects of static storage only, as a handler may reach: the flag, and the actions before,
// written before the handler is installed and only read by it.
volatile sig_atomic_t stopAsked = 0;
std::array<struct sigaction, kSignals.size()> previous{};

void noteStop(int signal) {
    stopAsked = 1;
    for (size_t i = 0; i < kSignals.size(); ++i) {
        if (kSignals[i] == signal) {
            sigaction(signal, &previous[i], nullptr);
        }
    }
}

}  // namespace

StopSignals::StopSignals() {
    stopAsked = 0;
    struct sigaction action {};
    action.sa_handler = noteStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignals.size(); ++i) {
        sigaction(kSignals[i], &action, &previous[i]);
    }
}

StopSignals::~StopSignals() {
    for (size_t i = 0; i < kSignals.size(); ++i) {
        sigaction(kSignals[i], &previous[i], nullptr);
    }
}

const volatile sig_atomic_t* StopSignals::flag() {
    return &stopAsked;
}

}  // namespace ixoral::platform
