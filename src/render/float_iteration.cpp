// The floating-point iteration of one pixel.
#include "render/float_iteration.h"

#include "render/float_orbit.h"

namespace ixoral {

// Any map other than Quadratic takes the dragon step. Both paths share one loop, so the limit and
// cycle handling do not depend on the map.
FloatOrbit iterateFloat(FloatMap map, double paramReal, double paramImag, double zReal,
                        double zImag, int16_t maxIterations, Cycles cycles) {
    if (map == FloatMap::Quadratic) {
        return float_orbit::iterate(float_orbit::QuadraticStep{paramReal, paramImag}, zReal, zImag,
                                    maxIterations, cycles);
    }
    return float_orbit::iterate(float_orbit::DragonStep{paramReal, paramImag}, zReal, zImag,
                                maxIterations, cycles);
}

// Rounds to double once, after the subtraction: 1.5 with row 64 and step 0.0078125 gives 1.0.
double firstRowValue(double imagStart, int16_t resumeRow, double imagStep) {
    return static_cast<double>(imagStart - static_cast<long double>(resumeRow) * imagStep);
}

}  // namespace ixoral
