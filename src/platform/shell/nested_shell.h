// The nested command interpreter: the user's shell on a pseudo-terminal of 80 x 25, shown in the
// text screen through a terminal emulator, fed with the keys typed meanwhile.
#pragma once

#include <string>

namespace ixoral::platform {

class Machine;

// Runs $SHELL (or /bin/sh when it is unset, empty or not executable) without arguments and
// waits for it to end. The text screen must be in text mode. Returns false, having changed
// nothing, when the shell cannot be started. Ctrl-C goes to the shell meanwhile; an exception
// out of the host (the window closed, the test script done) ends the shell and is passed on.
bool runNestedShell(Machine& machine);

// The program runNestedShell starts.
std::string nestedShellProgram();
// runNestedShell with the program given.
bool runShellProgram(Machine& machine, const std::string& program);

}  // namespace ixoral::platform
