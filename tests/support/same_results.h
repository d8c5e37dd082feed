// The results of the iteration routines compared exactly: every value a fixed-point routine
// writes, and the floating-point orbits bit for bit (NaNs and signed zeros included).
#pragma once

#include <bit>
#include <cstdint>

#include "iterate/float_iteration.h"
#include "iterate/pixel_values.h"

namespace ixoral::testing {

inline bool sameResult(const PixelValues& a, const PixelValues& b) {
    return a.writes == b.writes && a.iterCount == b.iterCount &&
           a.modulusSqFixed == b.modulusSqFixed && a.zRealFixed == b.zRealFixed &&
           a.zImagFixed == b.zImagFixed;
}

inline bool sameOrbit(const FloatOrbit& a, const FloatOrbit& b) {
    return a.iterCount == b.iterCount &&
           std::bit_cast<uint64_t>(a.zReal) == std::bit_cast<uint64_t>(b.zReal) &&
           std::bit_cast<uint64_t>(a.zImag) == std::bit_cast<uint64_t>(b.zImag) &&
           std::bit_cast<uint64_t>(a.modulusSq) == std::bit_cast<uint64_t>(b.modulusSq);
}

}  // namespace ixoral::testing
