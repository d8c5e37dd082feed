// Stands in for the saved-screen viewer until it is written.
#include "files/saved_screen_viewer.h"

namespace ixoral {

void displaySavedScreen(App&) {}

}  // namespace ixoral
