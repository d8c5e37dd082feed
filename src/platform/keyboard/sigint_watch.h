// Ctrl-C typed in the terminal that started the program (SIGINT): noticed by a signal handler
// and taken by the host, which turns it into a break on the keyboard.
#pragma once

#include <signal.h>

namespace ixoral::platform {

// Installs the SIGINT handler for its lifetime and puts the previous one back afterwards.
class SigintWatch {
  public:
    SigintWatch();
    SigintWatch(const SigintWatch&) = delete;
    SigintWatch& operator=(const SigintWatch&) = delete;
    ~SigintWatch();

  private:
    struct sigaction previous_ {};
};

// Whether a SIGINT has arrived since the last call; the notice is taken with it.
bool takeSigint();

}  // namespace ixoral::platform
