// How a screen file names the colouring routine, and the routines a loaded picture goes on with.
#pragma once

#include <cstdint>

#include "setup/run_settings.h"

namespace ixoral {

// The colorMethod code that a screen file stores for a colouring routine (0 for none).
int16_t colorMethodCode(ColorFn fn);

}  // namespace ixoral
