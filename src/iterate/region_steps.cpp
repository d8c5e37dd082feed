// The steps of the region mapping.
#include "iterate/region_steps.h"

#include "model/fractal_state.h"

namespace ixoral {

// Derives both steps from imagSide, rounding to double only on storing: a side of 3.5 gives an
// imagStep of 0.01.
RegionSteps computeSteps(int16_t fractalType, double imagSide) {
    const long double quotient = static_cast<long double>(imagSide) / 350.0L;
    RegionSteps steps;
    steps.imagStep = static_cast<double>(quotient);
    if (fractalType == kind::kDragon) {
        // The literal 1.8 is a double, so its rounded value enters the product; 1.8L could change
        // the last bits.
        const long double product = static_cast<long double>(imagSide) * 1.8;
        steps.realStep = static_cast<double>(product / 1024.0L);
    } else {
        steps.realStep = static_cast<double>(quotient * static_cast<long double>(pixelAspect));
    }
    return steps;
}

}  // namespace ixoral
