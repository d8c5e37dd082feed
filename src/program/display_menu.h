// The DISPLAY menu: the hub for the picture on the graphics screen.
#pragma once

#include "program/app.h"

namespace ixoral {

// Precondition: graphics mode is on and the visible page shows the picture. Returns when the
// user chooses " Main Menu " here or in a dialog of a new or resumed computation.
void displayMenu(App& app);

}  // namespace ixoral
