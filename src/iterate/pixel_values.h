// The render-time values one pixel's computation wrote, and which of them it wrote. A routine
// writes only some of the values; the others keep what the pixel before left in the render-time
// values, so a pixel is handed on by storing exactly its written fields.
#pragma once

#include <concepts>
#include <cstdint>

#include "model/render_values.h"

namespace ixoral {

struct PixelValues {
    enum : uint8_t {
        kIterCount = 1,
        kModulusSqFixed = 2,
        kZRealFixed = 4,
        kZImagFixed = 8,
        kFloatOrbit = 16,  // zReal, zImag, modulusSq
    };
    double zReal = 0.0;
    double zImag = 0.0;
    double modulusSq = 0.0;
    int32_t modulusSqFixed = 0;
    int32_t zRealFixed = 0;
    int32_t zImagFixed = 0;
    int16_t iterCount = 0;
    uint8_t writes = 0;
};

// Stores the written fields of `from` into `into`: the render-time values, or the values of the
// pixels before (which then count `from`'s fields as written too), so that storing the result
// into the render-time values leaves what storing the pixels one by one leaves.
template <class Values>
requires std::same_as<Values, RenderValues> || std::same_as<Values, PixelValues>
void applyPixelValues(const PixelValues& from, Values& into) {
    if (from.writes & PixelValues::kIterCount) {
        into.iterCount = from.iterCount;
    }
    if (from.writes & PixelValues::kModulusSqFixed) {
        into.modulusSqFixed = from.modulusSqFixed;
    }
    if (from.writes & PixelValues::kZRealFixed) {
        into.zRealFixed = from.zRealFixed;
    }
    if (from.writes & PixelValues::kZImagFixed) {
        into.zImagFixed = from.zImagFixed;
    }
    if (from.writes & PixelValues::kFloatOrbit) {
        into.zReal = from.zReal;
        into.zImag = from.zImag;
        into.modulusSq = from.modulusSq;
    }
    if constexpr (std::same_as<Values, PixelValues>) {
        into.writes |= from.writes;
    }
}

}  // namespace ixoral
