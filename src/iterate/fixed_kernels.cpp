// The fixed-point iteration routines of one pixel.
#include "iterate/fixed_kernels.h"

#include "iterate/fixed_orbit.h"

#include <type_traits>

namespace ixoral {
namespace fixed_orbit {

// Settles the number of passes, the start value and whether the final state matters, then lets
// withMap choose the map and escape test for the loop. Kernel::None runs no loop and gives a
// default Stop.
Stop run(Kernel kernel, const KernelInputs& in, int16_t maxIterations, Cycles cycles) {
    // A limit of -1 means 65535 passes for the routines with an unsigned counter, but 0 for
    // Quadratic16.
    const uint32_t passes = passesFor(kernel, maxIterations);
    // This decides what a periodic point still costs: found at count 10 with period 4 under 1000
    // passes, it needs 990 % 4 = 2 more steps for the right r and iterate, and none if just the
    // count is reported.
    const bool need = needsFinalState(kernel);
    // mandelbrot32 starts from 0 whatever the start value holds.
    const bool fromZero = kernel == Kernel::Mandelbrot32;
    const int32_t x0 = fromZero ? 0 : in.zRealFixed;
    const int32_t y0 = fromZero ? 0 : in.zImagFixed;
    return withMap(
        kernel, in.paramRealFixed, in.paramImagFixed,
        [&](const auto& map, auto escape) {
            // The escape test travels in the type of `escape`, so it can be a template argument;
            // decay strips the const reference from the map's type.
            return iterate<std::decay_t<decltype(map)>, escape.value>(map, x0, y0, passes, cycles,
                                                                      need);
        },
        Stop{});
}

}  // namespace fixed_orbit

uint32_t mandelbrot32(int32_t cRe, int32_t cIm, int16_t limit, Cycles cycles) {
    return fixed_orbit::run(Kernel::Mandelbrot32, {cRe, cIm, 0, 0}, limit, cycles).count;
}

uint32_t juliaNormal32(int32_t cRe, int32_t cIm, int32_t z0Re, int32_t z0Im, int16_t limit,
                       Cycles cycles) {
    // An escape at count 12 gives FFFF000Ch; at the limit the word is r itself.
    return fixed_orbit::normalResult(
        fixed_orbit::run(Kernel::JuliaNormal32, {cRe, cIm, z0Re, z0Im}, limit, cycles));
}

int32_t juliaBinary32(int32_t cRe, int32_t cIm, int32_t z0Re, int32_t z0Im, int16_t limit,
                      Cycles cycles) {
    const fixed_orbit::Stop s =
        fixed_orbit::run(Kernel::JuliaBinary32, {cRe, cIm, z0Re, z0Im}, limit, cycles);
    // The 0 is not negative, so colorBinaryInt gives a point that reached the limit colour 1.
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

PixelValues runKernel(Kernel kernel, const KernelInputs& in, int16_t maxIterations, Cycles cycles) {
    // The limit is passed on because JuliaNormal32 and Dragon32 report a point that reached it as
    // limit + 1: 151 for 150.
    return fixed_orbit::resultFor(kernel, fixed_orbit::run(kernel, in, maxIterations, cycles),
                                  maxIterations);
}

PixelValues runMandelbrot32(const KernelInputs& in, int16_t maxIterations, Cycles cycles) {
    return runKernel(Kernel::Mandelbrot32, in, maxIterations, cycles);
}
PixelValues runJuliaNormal32(const KernelInputs& in, int16_t maxIterations, Cycles cycles) {
    return runKernel(Kernel::JuliaNormal32, in, maxIterations, cycles);
}
PixelValues runJuliaBinary32(const KernelInputs& in, int16_t maxIterations, Cycles cycles) {
    // Leaves iterCount unwritten, so its result suits the binary colouring but not the routines
    // that test the count.
    return runKernel(Kernel::JuliaBinary32, in, maxIterations, cycles);
}
PixelValues runDragonland32(const KernelInputs& in, int16_t maxIterations, Cycles cycles) {
    return runKernel(Kernel::Dragonland32, in, maxIterations, cycles);
}
PixelValues runDragon32(const KernelInputs& in, int16_t maxIterations, Cycles cycles) {
    return runKernel(Kernel::Dragon32, in, maxIterations, cycles);
}
PixelValues quadratic16(const KernelInputs& in, int16_t maxIterations, Cycles cycles) {
    // For a limit of 0 or less no pass runs: the count and r are 0 and the iterate is the start
    // value.
    return runKernel(Kernel::Quadratic16, in, maxIterations, cycles);
}
PixelValues dragon16(const KernelInputs& in, int16_t maxIterations, Cycles cycles) {
    // With a limit of -1, a point that never escapes ends at count 65535, stored as -1, and so
    // still counts as inside.
    return runKernel(Kernel::Dragon16, in, maxIterations, cycles);
}

}  // namespace ixoral
