// " Display a previously saved screen ": load a screen file, show it, go on in the DISPLAY menu.
#pragma once

#include <string>

#include "program/app.h"

namespace ixoral {

void displaySavedScreen(App& app);

// Loads the screen file `name` and shows it as " Load the file and display it " does: the picture
// until Esc, then the DISPLAY menu, and true when that returns; or, for a file that cannot be
// read, the error screen until Enter, and false.
bool showSavedScreen(App& app, const std::string& name);

}  // namespace ixoral
