/*
 * Fills in the region of the picture record and derives its row and column steps.
 */
#include "setup/fractal_state.h"

namespace ixoral {

void setRegion(FractalState& state, const Region& region) {
    state.realStart = region.realStart;
    state.imagStart = region.imagStart;
    state.imagSide = region.imagSide;
}

// Needs imagSide and fractalType set first; imagSide 3.5 gives imagStep 0.01 and, except for a
// dragon, realStep 0.00729166666.
void computeRegionSteps(FractalState& state) {
    state.imagStep = state.imagSide / 350.0;
    if (state.fractalType == kind::kDragon) {
        state.realStep = state.imagSide * 1.8 / 1024.0;
    } else {
        state.realStep = state.imagStep * pixelAspect;
    }
}

}  // namespace ixoral
