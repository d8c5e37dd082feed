// The DISPLAY menu that follows every picture: the hub of the graphics screen tools.
#pragma once

#include "shell/app.h"

namespace ixoral {

// Returns when the user picks " Main Menu ".
void displayMenu(App& app);

}  // namespace ixoral
