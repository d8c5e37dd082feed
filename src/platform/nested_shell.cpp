#include "platform/nested_shell.h"

namespace ixoral::platform {

bool runNestedShell(Machine&) {
    return false;  // FIXME: the pseudo-terminal shell comes with the terminal emulator
}

}  // namespace ixoral::platform
