// The fixed-point iteration routines of one pixel.
#include "render/fixed_kernels.h"

#include "render/fixed_orbit.h"

namespace ixoral {
namespace fixed_orbit {
namespace {

// Packs both endings into one word: an escape after 5 passes gives 0xFFFF0005, while a stop at the
// limit gives r itself. The count fits the low word because the unsigned pass limit is at most
// 65535.
uint32_t normalResult(const Stop& s) {
    return s.escaped ? 0xFFFF0000u | s.count : s.r;
}

// Keeps the bit pattern, not the value: 40000 passes become -25536, the same word that stands for
// 40000 passes in maxIterations.
int16_t lowWord(uint32_t v) {
    return static_cast<int16_t>(static_cast<uint16_t>(v));
}

// runJuliaNormal32 and runDragon32: a non-negative high word means the limit was reached.
KernelResult normalSlotResult(uint32_t v, int16_t maxIterations) {
    KernelResult result;
    if (static_cast<int16_t>(static_cast<uint16_t>(v >> 16)) < 0) {
        // 0xFFFF0005 has the high word -1, so the count is 5 and the modulus slot is left alone.
        result.iterCount = lowWord(v);
        result.writes = KernelResult::kIterCount;
    } else {
        // maxIterations + 1, held inside the 16-bit count.
        result.iterCount =
            maxIterations == INT16_MAX ? INT16_MAX : static_cast<int16_t>(maxIterations + 1);
        // With a limit of 100 and r = 0x00800000 (0.5 in 8.24) the slots get count 101 and r; an
        // escape gives at most 99.
        result.modulusSqFixed = static_cast<int32_t>(v);
        result.writes = KernelResult::kIterCount | KernelResult::kModulusSqFixed;
    }
    return result;
}

// Reports the count and the final state whether or not the point escaped. At a limit of 100 the
// count stays 100, not the 101 of normalSlotResult.
KernelResult routine16Result(const Stop& s) {
    KernelResult result;
    result.iterCount = lowWord(s.count);
    result.modulusSqFixed = static_cast<int32_t>(s.r);
    result.zRealFixed = s.x;
    result.zImagFixed = s.y;
    result.writes = KernelResult::kIterCount | KernelResult::kModulusSqFixed |
                    KernelResult::kZRealFixed | KernelResult::kZImagFixed;
    return result;
}

// Whether the routine reports r or the iterate at the limit (else only the count matters).
bool needsFinalState(Kernel kernel) {
    // A kernel whose limit result reads r, x or y must be listed here, or a periodic point would
    // report the state of the pass where the repeat was found. JuliaBinary32 is left out because
    // its limit result is 0 whatever y holds.
    return kernel == Kernel::JuliaNormal32 || kernel == Kernel::Dragon32 ||
           kernel == Kernel::Quadratic16 || kernel == Kernel::Dragon16;
}

// Pairs each kernel with its map and escape test. The loop tests the limit before the escape, so
// an r that reaches four in the last pass still ends with escaped false.
Stop run(Kernel kernel, const KernelInputs& in, int16_t maxIterations, Cycles cycles) {
    const uint32_t passes = passesFor(kernel, maxIterations);
    const bool need = needsFinalState(kernel);
    const int32_t pr = in.paramRealFixed;
    const int32_t pi = in.paramImagFixed;
    switch (kernel) {
        case Kernel::Mandelbrot32:
            // The orbit starts at zero whatever in.zRealFixed and in.zImagFixed hold.
            return iterate<Quadratic32, escapesUnsigned>({pr, pi}, 0, 0, passes, cycles, need);
        case Kernel::JuliaNormal32:
        case Kernel::JuliaBinary32:
            return iterate<Quadratic32, escapesUnsigned>({pr, pi}, in.zRealFixed, in.zImagFixed,
                                                         passes, cycles, need);
        case Kernel::Dragonland32:
        case Kernel::Dragon32:
            return iterate<Dragon32, escapesUnsigned>({pr, pi}, in.zRealFixed, in.zImagFixed,
                                                      passes, cycles, need);
        case Kernel::Quadratic16:
            // Under the signed test an r of 0x80000000 or more reads as negative and does not stop
            // the loop, as it would under escapesUnsigned.
            return iterate<Quadratic16, escapesSignedHigh>({pr, pi}, in.zRealFixed, in.zImagFixed,
                                                           passes, cycles, need);
        case Kernel::Dragon16:
            return iterate<Dragon16, escapesUnsigned>({pr, pi}, in.zRealFixed, in.zImagFixed,
                                                      passes, cycles, need);
        case Kernel::None:
            break;
    }
    return {};
}

}  // namespace

// The two readings part below zero: a limit of -1 is 65535 passes for the unsigned routines and
// none for Quadratic16.
uint32_t passesFor(Kernel kernel, int16_t maxIterations) {
    return kernel == Kernel::Quadratic16 ? passesSigned(maxIterations)
                                         : passesUnsigned(maxIterations);
}

// The stop must come from the same kernel and limit, since the meaning of its fields and the limit
// + 1 count depend on both.
KernelResult resultFor(Kernel kernel, const Stop& stop, int16_t maxIterations) {
    KernelResult result;
    switch (kernel) {
        case Kernel::Mandelbrot32:
        case Kernel::Dragonland32:
            result.iterCount = lowWord(stop.count);
            result.writes = KernelResult::kIterCount;
            break;
        case Kernel::JuliaNormal32:
        case Kernel::Dragon32:
            return normalSlotResult(normalResult(stop), maxIterations);
        case Kernel::JuliaBinary32:
            result.zImagFixed = stop.escaped ? stop.y : 0;
            result.writes = KernelResult::kZImagFixed;
            break;
        case Kernel::Quadratic16:
        case Kernel::Dragon16:
            return routine16Result(stop);
        case Kernel::None:
            break;
    }
    return result;
}

// The map chosen here must match the one in run, or the remaining passes would leave the orbit.
// With 100 passes, at.count 37 and period 5, the state needs 63 % 5 = 3 more steps, and the count
// becomes 100. The period must not be zero, and at.count must not exceed the passes, because the
// subtraction is unsigned.
Stop completePeriodicFor(Kernel kernel, const KernelInputs& in, const Stop& at, uint32_t period,
                         int16_t maxIterations) {
    const uint32_t passes = passesFor(kernel, maxIterations);
    const bool need = needsFinalState(kernel);
    const int32_t pr = in.paramRealFixed;
    const int32_t pi = in.paramImagFixed;
    switch (kernel) {
        case Kernel::Mandelbrot32:
        case Kernel::JuliaNormal32:
        case Kernel::JuliaBinary32:
            return completePeriodic(Quadratic32{pr, pi}, at, period, passes, need);
        case Kernel::Dragonland32:
        case Kernel::Dragon32:
            return completePeriodic(Dragon32{pr, pi}, at, period, passes, need);
        case Kernel::Quadratic16:
            return completePeriodic(Quadratic16{pr, pi}, at, period, passes, need);
        case Kernel::Dragon16:
            return completePeriodic(Dragon16{pr, pi}, at, period, passes, need);
        case Kernel::None:
            break;
    }
    return at;
}

}  // namespace fixed_orbit

// The count comes back unsigned, so a point that reaches a limit of -1 returns 65535.
uint32_t mandelbrot32(int32_t cRe, int32_t cIm, int16_t limit, Cycles cycles) {
    return fixed_orbit::run(Kernel::Mandelbrot32, {cRe, cIm, 0, 0}, limit, cycles).count;
}

uint32_t juliaNormal32(int32_t cRe, int32_t cIm, int32_t z0Re, int32_t z0Im, int16_t limit,
                       Cycles cycles) {
    return fixed_orbit::normalResult(
        fixed_orbit::run(Kernel::JuliaNormal32, {cRe, cIm, z0Re, z0Im}, limit, cycles));
}

int32_t juliaBinary32(int32_t cRe, int32_t cIm, int32_t z0Re, int32_t z0Im, int16_t limit,
                      Cycles cycles) {
    const fixed_orbit::Stop s =
        fixed_orbit::run(Kernel::JuliaBinary32, {cRe, cIm, z0Re, z0Im}, limit, cycles);
    // This y is already the image formed in the pass whose r reached four, one step past the
    // iterate that was tested.
    return s.escaped ? s.y : 0;
}

uint32_t dragonland32(int32_t lRe, int32_t lIm, int32_t z0Re, int32_t z0Im, int16_t limit,
                      Cycles cycles) {
    return fixed_orbit::run(Kernel::Dragonland32, {lRe, lIm, z0Re, z0Im}, limit, cycles).count;
}

uint32_t dragon32(int32_t lRe, int32_t lIm, int32_t z0Re, int32_t z0Im, int16_t limit,
                  Cycles cycles) {
    return fixed_orbit::normalResult(
        fixed_orbit::run(Kernel::Dragon32, {lRe, lIm, z0Re, z0Im}, limit, cycles));
}

// Copies just the flagged slots; the others keep what an earlier pixel or the renderer left there.
// After JuliaBinary32, for example, zImagFixed changes and iterCount does not.
void applyKernelResult(const KernelResult& result, RenderValues& values) {
    if (result.writes & KernelResult::kIterCount) {
        values.iterCount = result.iterCount;
    }
    if (result.writes & KernelResult::kModulusSqFixed) {
        values.modulusSqFixed = result.modulusSqFixed;
    }
    if (result.writes & KernelResult::kZRealFixed) {
        values.zRealFixed = result.zRealFixed;
    }
    if (result.writes & KernelResult::kZImagFixed) {
        values.zImagFixed = result.zImagFixed;
    }
}

// The limit is passed twice: run turns it into passes, and resultFor needs it again for the count
// of a point that reached it.
KernelResult runKernel(Kernel kernel, const KernelInputs& in, int16_t maxIterations,
                       Cycles cycles) {
    return fixed_orbit::resultFor(kernel, fixed_orbit::run(kernel, in, maxIterations, cycles),
                                  maxIterations);
}

KernelResult runMandelbrot32(const KernelInputs& in, int16_t maxIterations, Cycles cycles) {
    return runKernel(Kernel::Mandelbrot32, in, maxIterations, cycles);
}
KernelResult runJuliaNormal32(const KernelInputs& in, int16_t maxIterations, Cycles cycles) {
    return runKernel(Kernel::JuliaNormal32, in, maxIterations, cycles);
}
KernelResult runJuliaBinary32(const KernelInputs& in, int16_t maxIterations, Cycles cycles) {
    return runKernel(Kernel::JuliaBinary32, in, maxIterations, cycles);
}
KernelResult runDragonland32(const KernelInputs& in, int16_t maxIterations, Cycles cycles) {
    return runKernel(Kernel::Dragonland32, in, maxIterations, cycles);
}
KernelResult runDragon32(const KernelInputs& in, int16_t maxIterations, Cycles cycles) {
    return runKernel(Kernel::Dragon32, in, maxIterations, cycles);
}
KernelResult quadratic16(const KernelInputs& in, int16_t maxIterations, Cycles cycles) {
    return runKernel(Kernel::Quadratic16, in, maxIterations, cycles);
}
KernelResult dragon16(const KernelInputs& in, int16_t maxIterations, Cycles cycles) {
    return runKernel(Kernel::Dragon16, in, maxIterations, cycles);
}

}  // namespace ixoral
