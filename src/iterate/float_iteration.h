// The floating-point iteration of one pixel, with the arithmetic of the floating-point unit:
// every named value is a double, the intermediates inside one formula are extended precision
// (long double) where the steps keep them so.
//
// The loop: while iterCount < maxIterations (signed) and the escape test does not fire, one step
// and iterCount + 1. The escape test is modulusSq >= 4.0 on the squared modulus formed by the
// previous step, so a NaN (which compares unordered) never escapes and such a point runs to the
// limit. NaN and infinities otherwise propagate through the steps like any other value.
#pragma once

#include <cstdint>

#include "iterate/fixed_kernels.h"
#include "model/fractal_kind.h"

namespace ixoral {

// The render-time values a pixel leaves: the last iterate, the squared modulus formed in the
// last step (of the iterate before it), the number of steps.
struct FloatOrbit {
    double zReal = 0.0;
    double zImag = 0.0;
    double modulusSq = 0.0;
    int16_t iterCount = 0;
};

// `stepped`, when given, receives the steps actually run (fewer than iterCount for a periodic
// point completed from its period).
FloatOrbit iterateFloat(FloatMap map, double paramReal, double paramImag, double zReal,
                        double zImag, int16_t maxIterations, Cycles cycles = Cycles::Detect,
                        uint32_t* stepped = nullptr);

// The coordinate walk: sums and differences formed in extended precision, then stored.
inline double walkAdd(double a, double b) {
    return static_cast<double>(static_cast<long double>(a) + b);
}
inline double walkSub(double a, double b) {
    return static_cast<double>(static_cast<long double>(a) - b);
}
// The first row value of a render: imagStart - resumeRow x imagStep, the product extended.
double firstRowValue(double imagStart, int16_t resumeRow, double imagStep);

}  // namespace ixoral
