// The questions asked before a picture is computed: integer or floating-point arithmetic, the
// iteration limit, and the colouring (a method for the parameter planes, normal or binary
// decomposition for a Julia set). Each answer goes into the shared state at once.
#pragma once

#include <cstdint>

#include "dialogs/dialog_context.h"

namespace ixoral {

DialogResult chooseNumericType(DialogContext& ctx);
// Sets fractalType to 2 (Julia set) first; reads useFloat.
DialogResult chooseJuliaColoring(DialogContext& ctx);
// Opens the colour boundary editor for methods 2 and 3.
DialogResult chooseColorMethod(DialogContext& ctx);
// The colouring dialog a new picture of the kind asks: the methods for the parameter planes,
// the Julia dialog for a Julia set, none for the dragon (Chosen).
DialogResult chooseColoringOf(DialogContext& ctx, int16_t fractalType);

// Asks until maxIterations holds a value from 1 to 32767.
void askMaxIterations(DialogContext& ctx);

}  // namespace ixoral
