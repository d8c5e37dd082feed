// SIGINT and SIGTERM as a request to stop that a long output (a movie) finishes properly: the
// first one is noted and puts back what both signals did before, so that a second one of either
// ends the program as it would have (removing the temporary names of outputs being written
// first). A signal ignored when the watch starts stays ignored.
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

    // Whether a stop was asked for: cheap enough to ask between any two steps of a computation.
    static bool requested();
};

}  // namespace ixoral::platform
