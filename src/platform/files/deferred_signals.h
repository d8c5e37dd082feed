// The signals that end a program (SIGINT, SIGTERM, SIGHUP) held back while a file is written
// over in place: one that arrives meanwhile, in any thread, is recorded and raised again once
// the last such write has ended, so that it finds the file complete.
#pragma once

#include <signal.h>

namespace ixoral::platform {

class EndingSignalsDeferred {
  public:
    EndingSignalsDeferred();
    EndingSignalsDeferred(const EndingSignalsDeferred&) = delete;
    EndingSignalsDeferred& operator=(const EndingSignalsDeferred&) = delete;
    // Puts the actions of before back and raises a signal that came meanwhile.
    ~EndingSignalsDeferred();
};

}  // namespace ixoral::platform
