// The values that a renderer, an iteration routine and a colouring routine hand each other for
// one pixel. Between pixels they keep what the last pixel left: a routine that does not write a
// value leaves the previous one in force.
#pragma once

#include <cstdint>

namespace ixoral {

struct RenderValues {
    int16_t iterCount = 0;
    double zReal = 0.0;
    double zImag = 0.0;
    double modulusSq = 0.0;
    double pixelReal = 0.0;
    double rowImag = 0.0;
    int32_t modulusSqFixed = 0;
    int32_t zImagFixed = 0;
    // Inputs of the fixed-point iteration routines.
    int32_t paramRealFixed = 0;
    int32_t paramImagFixed = 0;
    int32_t zRealFixed = 0;
    // The iteration counts of all pixels computed since the start, for a tool's statistics.
    uint64_t iterationTotal = 0;
};

}  // namespace ixoral
