// The four MAIN MENU flows that start a new picture. Each returns to the MAIN MENU when it is
// done or when the user picks " Main Menu ".
#pragma once

#include <cstdint>

#include "program/app.h"

namespace ixoral {

void exploreMandelbrot(App& app);
void plotJulia(App& app);
void exploreDragonland(App& app);
void plotDragon(App& app);

// The step of every flow between its last question and the renderer: graphics mode with the
// default palette, the picture from its first row, customRegion 1 for a region that was chosen
// (0: the standard view of a Julia set or dragon), and the dragon's interior colouring.
void prepareNewPicture(App& app, int16_t fractalType, int16_t customRegion);

}  // namespace ixoral
