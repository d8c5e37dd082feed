/*
 * Builds the machine's parts and gives the EGA its starting registers.
 */
#include "platform/machine/machine.h"

#include <utility>

namespace ixoral::platform {

// Members are built in the class's declaration order: ega_, text_ and font_ must precede bios_.
Machine::Machine(Host& host, RetraceClock& clock, Font font, CpuModel cpuModel)
    : host_(host),
      font_(std::move(font)),
      ega_(clock),
      bios_(ega_, text_, font_),
      keyboard_(host, *this, ega_, bios_),
      cpu_(cpuModel) {
    ega_.resetRegisters(kStandardPalette, false);
}

}  // namespace ixoral::platform
