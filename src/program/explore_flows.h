// The MAIN MENU flows that start a new picture, one for each kind: exploreMandelbrot, plotJulia,
// exploreDragonland and plotDragon. Each returns to the MAIN MENU when it is done or when the
// user picks " Main Menu ".
#pragma once

#include <cstdint>

#include "model/fractal_kind.h"
#include "program/app.h"

namespace ixoral {

// The flow of the kind: its menu, the region or parameter from its overview map or typed in, the
// numeric type, the limit, the colouring, the picture, the DISPLAY menu.
void runFlow(App& app, FractalKind kind);

// The step of every flow between its last question and the renderer: graphics mode with the
// default palette, the picture from its first row, customRegion 1 for a region that was chosen
// (0: the standard view of a Julia set or dragon), and the dragon's interior colouring.
void prepareNewPicture(App& app, int16_t fractalType, int16_t customRegion);

}  // namespace ixoral
