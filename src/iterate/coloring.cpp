// The seven colouring routines.
#include "iterate/coloring.h"

#include "iterate/fixed_point.h"

namespace ixoral {
namespace {

bool isInside(int16_t iterCount, int16_t maxIterations) {
    return iterCount >= maxIterations;
}

// Colour k of the highest boundary k (14 down to 2) below the count, else colour 1.
int16_t boundarySearch(int16_t iterCount, const ColorBounds& bounds) {
    for (int16_t k = 14; k >= 2; --k) {
        if (bounds[k] < iterCount) {
            return k;
        }
    }
    return 1;
}

int16_t interiorBand(int32_t modulusSqFixed) {
    return static_cast<int16_t>(((modulusSqFixed >> 21) & 7) + 2);
}

}  // namespace

int16_t colorMethod1(const RenderValues& values, int16_t maxIterations) {
    if (isInside(values.iterCount, maxIterations)) {
        return 0;
    }
    return static_cast<int16_t>(values.iterCount % 14 + 1);
}

int16_t colorMethod2(const RenderValues& values, int16_t maxIterations, const ColorBounds& bounds) {
    if (isInside(values.iterCount, maxIterations)) {
        return 0;
    }
    return boundarySearch(values.iterCount, bounds);
}

int16_t colorMethod3(const RenderValues& values, int16_t maxIterations, const ColorBounds& bounds) {
    if (isInside(values.iterCount, maxIterations)) {
        return 0;
    }
    if (values.iterCount <= bounds[4]) {
        return static_cast<int16_t>(values.iterCount % 3 + 1);
    }
    return boundarySearch(values.iterCount, bounds);
}

int16_t colorInteriorFloat(RenderValues& values, int16_t maxIterations) {
    if (!isInside(values.iterCount, maxIterations)) {
        return 1;
    }
    values.modulusSqFixed = fixed::fix(values.modulusSq);
    return interiorBand(values.modulusSqFixed);
}

int16_t colorInteriorInt(const RenderValues& values, int16_t maxIterations) {
    if (!isInside(values.iterCount, maxIterations)) {
        return 1;
    }
    return interiorBand(values.modulusSqFixed);
}

int16_t colorBinaryFloat(const RenderValues& values) {
    return values.zImag < 0.0 ? 2 : 1;
}

int16_t colorBinaryInt(const RenderValues& values) {
    return values.zImagFixed < 0 ? 2 : 1;
}

PixelColor colorOf(ColorFn fn, RenderValues& values, int16_t maxIterations,
                   const ColorBounds& bounds) {
    switch (fn) {
        case ColorFn::Method1:
            return PixelColor::index(colorMethod1(values, maxIterations));
        case ColorFn::Method2:
            return PixelColor::index(colorMethod2(values, maxIterations, bounds));
        case ColorFn::Method3:
            return PixelColor::index(colorMethod3(values, maxIterations, bounds));
        case ColorFn::InteriorFloat:
            return PixelColor::index(colorInteriorFloat(values, maxIterations));
        case ColorFn::InteriorInt:
            return PixelColor::index(colorInteriorInt(values, maxIterations));
        case ColorFn::BinaryFloat:
            return PixelColor::index(colorBinaryFloat(values));
        case ColorFn::BinaryInt:
            return PixelColor::index(colorBinaryInt(values));
        case ColorFn::None:
            break;
    }
    return PixelColor::none();
}

}  // namespace ixoral
