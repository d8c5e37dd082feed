// Stands in for the explore and plot flows until they are written.
#include "setup/explore_flows.h"

namespace ixoral {

void exploreMandelbrot(App&) {}
void plotJulia(App&) {}
void exploreDragonland(App&) {}
void plotDragon(App&) {}

}  // namespace ixoral
