// The loop of a fixed-point routine for one pixel.
#include "iterate/fixed_orbit.h"

#include <type_traits>

namespace ixoral::fixed_orbit {

Stop run(Kernel kernel, const KernelInputs& in, int16_t maxIterations, Cycles cycles) {
    const uint32_t passes = passesFor(kernel, maxIterations);
    const bool need = needsFinalState(kernel);
    // Mandelbrot32 starts from 0 whatever the start value holds.
    const bool fromZero = kernel == Kernel::Mandelbrot32;
    const int32_t x0 = fromZero ? 0 : in.zRealFixed;
    const int32_t y0 = fromZero ? 0 : in.zImagFixed;
    return withMap(
        kernel, in.paramRealFixed, in.paramImagFixed,
        [&](const auto& map, auto escape) {
            return iterate<std::decay_t<decltype(map)>, escape.value>(map, x0, y0, passes, cycles,
                                                                      need);
        },
        Stop{});
}

}  // namespace ixoral::fixed_orbit
