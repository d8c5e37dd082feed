// The floating-point iteration of one pixel.
#include "iterate/float_iteration.h"

#include "iterate/float_orbit.h"

namespace ixoral {

namespace {

FloatOrbit iterateMap(FloatMap map, double paramReal, double paramImag, double zReal, double zImag,
                      int16_t maxIterations, Cycles cycles, uint32_t& steps) {
    switch (map) {
        case FloatMap::Quadratic:
            return float_orbit::iterate(float_orbit::QuadraticStep{paramReal, paramImag}, zReal,
                                        zImag, maxIterations, cycles, steps);
        // Leaves the switch for the return below, so a value outside the enumeration also runs the
        // dragon step.
        case FloatMap::Dragon:
            break;
    }
    return float_orbit::iterate(float_orbit::DragonStep{paramReal, paramImag}, zReal, zImag,
                                maxIterations, cycles, steps);
}

}  // namespace

FloatOrbit iterateFloat(FloatMap map, double paramReal, double paramImag, double zReal,
                        double zImag, int16_t maxIterations, Cycles cycles, uint32_t* stepped) {
    uint32_t steps = 0;
    const FloatOrbit orbit =
        iterateMap(map, paramReal, paramImag, zReal, zImag, maxIterations, cycles, steps);
    // With a limit of 101, an iterate at count 10 repeating the one at count 7 needs (101 - 10) %
    // 3 = 1 more step: 11 are reported here while iterCount is 101.
    if (stepped != nullptr) {
        *stepped = steps;
    }
    return orbit;
}

double firstRowValue(double imagStart, int16_t resumeRow, double imagStep) {
    // The cast keeps product and difference extended, so only the result is rounded to double;
    // walkSub, repeated row by row, rounds each time and can end on different bits.
    return static_cast<double>(imagStart - static_cast<long double>(resumeRow) * imagStep);
}

}  // namespace ixoral
