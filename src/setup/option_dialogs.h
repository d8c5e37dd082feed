// The questions asked before a picture is computed: integer or floating-point arithmetic, the
// iteration limit, and the colouring (a method for the parameter planes, normal or binary
// decomposition for a Julia set). Each answer goes into the shared state at once.
#pragma once

#include <cstdint>

#include "shell/app.h"

namespace ixoral {

// The menus return 0 when a choice was made and 1 when the user chose " Main Menu ".
int16_t chooseNumericType(App& app);
// Sets fractalType to 2 (Julia set) first; reads useFloat.
int16_t chooseJuliaColoring(App& app);
// Opens the colour boundary editor for methods 2 and 3.
int16_t chooseColorMethod(App& app);
// The colouring dialog a new picture of the kind asks: the methods for the parameter planes,
// the Julia dialog for a Julia set, none for the dragon (returns 0).
int16_t chooseColoringOf(App& app, int16_t fractalType);

// Asks until maxIterations holds a value from 1 to 32767.
void askMaxIterations(App& app);

}  // namespace ixoral
