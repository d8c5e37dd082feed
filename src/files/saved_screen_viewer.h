// " Display a previously saved screen ": load a screen file, show it, go on in the DISPLAY menu.
#pragma once

#include "shell/app.h"

namespace ixoral {

void displaySavedScreen(App& app);

}  // namespace ixoral
