// The menu driver: shows the MenuPage and returns the index of the item chosen with Enter.
#pragma once

#include <cstdint>

#include "shell/app.h"

namespace ixoral {

int16_t runMenu(App& app);

}  // namespace ixoral
