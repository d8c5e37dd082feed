// The fixed-point iteration routines: the 32-bit set (the 386's 32 x 32 -> 64-bit products) and
// the 16-bit set (products built from magnitudes), each as a pure function of its inputs.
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
#pragma once

#include <cstdint>

#include "iterate/pixel_values.h"
#include "model/run_settings.h"

namespace ixoral {

enum class Cycles : uint8_t { Detect, Iterate };

// The 32-bit kernels with their own return conventions.
// Count in the low word.
uint32_t mandelbrot32(int32_t cRe, int32_t cIm, int16_t limit, Cycles cycles = Cycles::Detect);
// Escaped: FFFFh in the high word, the count in the low word; limit reached: r of the last pass.
uint32_t juliaNormal32(int32_t cRe, int32_t cIm, int32_t z0Re, int32_t z0Im, int16_t limit,
                       Cycles cycles = Cycles::Detect);
// Escaped: Im z after the last update; limit reached: 0.
int32_t juliaBinary32(int32_t cRe, int32_t cIm, int32_t z0Re, int32_t z0Im, int16_t limit,
                      Cycles cycles = Cycles::Detect);
// z <- lambda z (1 - z). Count in the low word.
uint32_t dragonland32(int32_t lRe, int32_t lIm, int32_t z0Re, int32_t z0Im, int16_t limit,
                      Cycles cycles = Cycles::Detect);
// As juliaNormal32.
uint32_t dragon32(int32_t lRe, int32_t lIm, int32_t z0Re, int32_t z0Im, int16_t limit,
                  Cycles cycles = Cycles::Detect);

// The inputs of an iteration routine: the parameter (c or lambda) and the start value.
struct KernelInputs {
    int32_t paramRealFixed = 0;
    int32_t paramImagFixed = 0;
    int32_t zRealFixed = 0;
    int32_t zImagFixed = 0;
};

// The slot routines: each writes the fixed-point values the routine in a slot leaves behind
// and names them in `writes`. runJuliaNormal32 and runDragon32 store maxIterations + 1 for a point
// that reached the limit; at a limit of 32767 that count does not fit, and they store 32767
// instead, which colours alike (the point is inside either way).
PixelValues runMandelbrot32(const KernelInputs& in, int16_t maxIterations,
                            Cycles cycles = Cycles::Detect);
PixelValues runJuliaNormal32(const KernelInputs& in, int16_t maxIterations,
                             Cycles cycles = Cycles::Detect);
PixelValues runJuliaBinary32(const KernelInputs& in, int16_t maxIterations,
                             Cycles cycles = Cycles::Detect);
PixelValues runDragonland32(const KernelInputs& in, int16_t maxIterations,
                            Cycles cycles = Cycles::Detect);
PixelValues runDragon32(const KernelInputs& in, int16_t maxIterations,
                        Cycles cycles = Cycles::Detect);
PixelValues quadratic16(const KernelInputs& in, int16_t maxIterations,
                        Cycles cycles = Cycles::Detect);
PixelValues dragon16(const KernelInputs& in, int16_t maxIterations, Cycles cycles = Cycles::Detect);

// The routine of a slot; Kernel::None writes nothing.
PixelValues runKernel(Kernel kernel, const KernelInputs& in, int16_t maxIterations,
                      Cycles cycles = Cycles::Detect);

}  // namespace ixoral
