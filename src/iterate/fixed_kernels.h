// The fixed-point iteration routines: the 32-bit set (the 386's 32 x 32 -> 64-bit products) and
// the 16-bit set (products built from magnitudes), each a pure function of its inputs, named by
// `Kernel` and computed a row at a time (iterate/pixel_rows.h).
//
// The loop of every routine: the limit test first, then the escape test on r (|z|^2 of the
// iterate before the last update), then r and the update. A counter that reaches the limit
// stops the loop without testing the last r. The 32-bit kernels and the 16-bit dragon keep
// their counter in an unsigned 16-bit word and stop when it equals (or, for the dragon, reaches)
// the limit taken as an unsigned word: a limit of 0 stops at once, a negative limit (only a
// damaged file brings one) acts as 65536 + limit passes. The 16-bit quadratic routine compares
// signed and stops at once for any limit of 0 or less. Every routine therefore ends after at
// most 65535 passes.
//
// Once the iterate repeats bit for bit, the orbit is periodic and can no longer escape; by
// default the routines notice this and complete the point from its period without iterating
// to the limit. The results are the same as those of plain iteration.
//
// What each routine leaves in the render-time values (PixelValues names the fields written):
// - Mandelbrot32 (which starts from 0 whatever the start value holds) and Dragonland32: the
//   count, in the low word of the counter.
// - JuliaNormal32 and Dragon32: the count of a point that escaped; for one that reached the
//   limit, maxIterations + 1 and r of the last pass. At a limit of 32767 that count does not
//   fit, and 32767 is stored instead, which colours alike (the point is inside either way).
// - JuliaBinary32: Im z after the last update of a point that escaped, 0 for one that reached
//   the limit; nothing else.
// - Quadratic16 and Dragon16: the count, r of the last pass and the last iterate, at either stop.
#pragma once

#include <cstdint>

#include "model/run_settings.h"

namespace ixoral {

enum class Cycles : uint8_t { Detect, Iterate };

// The inputs of an iteration routine: the parameter (c or lambda) and the start value.
struct KernelInputs {
    int32_t paramRealFixed = 0;
    int32_t paramImagFixed = 0;
    int32_t zRealFixed = 0;
    int32_t zImagFixed = 0;
};

}  // namespace ixoral
