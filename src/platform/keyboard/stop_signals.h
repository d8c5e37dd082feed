// SIGINT and SIGTERM as a request to stop that a long output (a movie) finishes properly: the
// first one is noted and puts back what the signal did before, so that a second one ends the
// program as it would have (removing the temporary names of outputs being written first).
#pragma once

#include <signal.h>

namespace ixoral::platform {

// One at a time; its lifetime is that of the request's watch.
class StopSignals {
  public:
    StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    ~StopSignals();

    // Whether a stop was asked for; a flag that a computation may check between its steps.
    static const volatile sig_atomic_t* flag();
    static bool requested() { return *flag() != 0; }
};

}  // namespace ixoral::platform
