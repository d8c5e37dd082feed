// The four MAIN MENU flows that start a new picture. Each returns to the MAIN MENU when it is
// done or when the user picks " Main Menu ".
#pragma once

#include "shell/app.h"

namespace ixoral {

void exploreMandelbrot(App& app);
void plotJulia(App& app);
void exploreDragonland(App& app);
void plotDragon(App& app);

}  // namespace ixoral
