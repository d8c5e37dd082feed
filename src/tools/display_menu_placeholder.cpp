// Stands in for the DISPLAY menu until it is written.
#include "tools/display_menu.h"

namespace ixoral {

void displayMenu(App&) {}

}  // namespace ixoral
