// Which colouring routine and which iteration routine a computation uses. Every path that starts
// or continues a computation sets colorFn (and, for integer computation, the slot of its kind)
// just before it calls the renderer, by one of three rules: the user's choice in a dialog
// (dialogs/dialog_answers.h), a choice fixed by the path, or the code stored with the picture.
#pragma once

#include <cstdint>
#include <optional>

#include "model/fractal_kind.h"
#include "model/run_settings.h"

namespace ixoral {

// Fixed by the path: the interior colouring (every self-squared dragon), and the Julia colouring
// by the binaryDecomposition flag (the DISPLAY menu's zoom and cross-hair paths).
ColorFn interiorColoring(bool useFloat);
ColorFn juliaColoring(bool binaryDecomposition, bool useFloat);
// The overview maps are always coloured by method 3.
inline constexpr ColorFn kOverviewColoring = ColorFn::Method3;

// The colorMethod code of a routine (method::kNone for none), as the screen file writer stores it.
int16_t colorMethodCode(ColorFn fn);

// The iteration routine for a fractal kind: the 32-bit set when cpuIs386 is set, else the 16-bit
// one; for the Julia set the 32-bit routine follows the binary colouring. Kernel::None for kinds
// that are never computed.
Kernel kernelFor(int16_t fractalType, bool cpuIs386, bool binaryDecomposition);

// The slot of a fractal kind, or nullptr for kinds that have none.
Kernel* kernelSlot(RunSettings& settings, int16_t fractalType);

// The routines derived from a picture's stored code.
struct RoutineChoice {
    ColorFn colorFn = ColorFn::None;
    // The routine for the kind's slot; empty for floating-point computation (the slot is left).
    std::optional<Kernel> kernel;
    // The completion path sets the flag from the code of a Julia picture; the reader leaves it.
    std::optional<bool> binaryDecomposition;
};

// After a screen file is loaded. Empty for kinds that are not computed (nothing changes).
std::optional<RoutineChoice> routinesForReader(int16_t fractalType, int16_t colorMethod,
                                               bool useFloat, bool cpuIs386);
// Before an interrupted picture is completed. Empty for kinds that are not computed.
std::optional<RoutineChoice> routinesForCompletion(int16_t fractalType, int16_t colorMethod,
                                                   bool useFloat, bool cpuIs386);

// Stores a choice: colorFn, the slot of the kind, the flag where the choice sets it.
void applyRoutines(RunSettings& settings, int16_t fractalType, const RoutineChoice& choice);

}  // namespace ixoral
