// The nested command interpreter: the user's shell on a pseudo-terminal of 80 x 25, shown in the
// text screen through a terminal emulator, fed with the keys typed meanwhile.
#pragma once

namespace ixoral::platform {

class Machine;

// Runs $SHELL (or /bin/sh when it is unset or not executable) without arguments and waits for
// it to end. Returns false, having changed nothing, when the shell cannot be started.
bool runNestedShell(Machine& machine);

}  // namespace ixoral::platform
