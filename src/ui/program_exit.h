// The user's DOS screen, kept at start and given back at the orderly exit, and the exit itself.
#pragma once

#include <array>
#include <cstdint>

#include "ui/session.h"

namespace ixoral {

void saveDosScreen(Session& session);
void restoreDosScreen(Session& session);
// Does not return: throws platform::ProgramExit{0} after restoring the machine.
[[noreturn]] void quitProgram(Session& session);

// Loads palette registers 0..15 from `values`.
void loadPaletteRegisters(Session& session, const std::array<int16_t, 16>& values);

}  // namespace ixoral
