// The MAIN MENU's flow that shows a previously saved screen file.
#pragma once

#include "shell/app.h"

namespace ixoral {

void displaySavedScreen(App& app);

}  // namespace ixoral
