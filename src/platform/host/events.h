// The non-local transfers of the machine. They are not std::exceptions on purpose: no handler
// meant for ordinary failures can swallow them on their way to the recovery point.
#pragma once

namespace ixoral::platform {

// Ctrl-C or Ctrl-Break noticed in a console call (key read, key-waiting test, line input), or a
// SIGINT from the terminal that started the program.
struct BreakEvent {};

// A critical device error in a file operation (what DOS would hand to its critical-error handler).
struct DeviceErrorEvent {
    int error = 0;  // the errno that caused it
};

// The program ends with this status (the exit item, or the window closed).
struct ProgramExit {
    int status = 0;
};

}  // namespace ixoral::platform
