// The questions asked before a picture is computed: integer or floating-point arithmetic, the
// iteration limit, and the colouring (a method for the parameter planes, normal or binary
// decomposition for a Julia set). Each answer goes into the shared state at once.
#pragma once

#include <cstdint>

#include "dialogs/dialog_context.h"

namespace ixoral {

// The menus return 0 when a choice was made and 1 when the user chose " Main Menu ".
int16_t chooseNumericType(DialogContext& ctx);
// Sets fractalType to 2 (Julia set) first; reads useFloat.
int16_t chooseJuliaColoring(DialogContext& ctx);
// Opens the colour boundary editor for methods 2 and 3.
int16_t chooseColorMethod(DialogContext& ctx);
// The colouring dialog a new picture of the kind asks: the methods for the parameter planes,
// the Julia dialog for a Julia set, none for the dragon (returns 0).
int16_t chooseColoringOf(DialogContext& ctx, int16_t fractalType);

// Asks until maxIterations holds a value from 1 to 32767.
void askMaxIterations(DialogContext& ctx);

}  // namespace ixoral
