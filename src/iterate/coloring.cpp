// The seven colouring routines.
#include "iterate/coloring.h"

#include "iterate/fixed_point.h"

namespace ixoral {
namespace {

// Counts are 16-bit in the program's own arithmetics and 64-bit in deep arithmetic; the rules are
// the same for both.
template <class Count>
bool isInside(Count iterCount, Count maxIterations) {
    // Both arguments must have the same type, or Count cannot be deduced; a limit is therefore
    // never narrowed to fit a count.
    return iterCount >= maxIterations;
}

// Colour k of the highest boundary k (14 down to 2) below the count, else colour 1.
template <class Count>
int16_t boundarySearch(Count iterCount, const ColorBounds& bounds) {
    // Scanning downwards lets the highest index win even if the boundaries are not in rising
    // order. The comparison is strict: with bounds[5] = 40, bounds[6] = 60 and larger ones above,
    // a count of 60 gives 5 and 61 gives 6.
    for (int16_t k = 14; k >= 2; --k) {
        if (bounds[k] < iterCount) {
            return k;
        }
    }
    return 1;
}

int16_t interiorBand(int32_t modulusSqFixed) {
    // Bits 21 to 23 choose the band, so it changes every 2^21 units and repeats every 2^24:
    // 0x00600000 gives 3 + 2 = 5. The mask holds the result in 2..9 for a negative value too.
    return static_cast<int16_t>(((modulusSqFixed >> 21) & 7) + 2);
}

template <class Count>
int16_t method1(Count iterCount, Count maxIterations) {
    if (isInside(iterCount, maxIterations)) {
        return 0;
    }
    // Counts 0, 13 and 14 give 1, 14 and 1; adding 1 keeps colour 0 for inside points when the
    // count is not negative.
    return static_cast<int16_t>(iterCount % 14 + 1);
}

template <class Count>
int16_t method2(Count iterCount, Count maxIterations, const ColorBounds& bounds) {
    if (isInside(iterCount, maxIterations)) {
        return 0;
    }
    return boundarySearch(iterCount, bounds);
}

template <class Count>
int16_t method3(Count iterCount, Count maxIterations, const ColorBounds& bounds) {
    if (isInside(iterCount, maxIterations)) {
        return 0;
    }
    // A count equal to the boundary still belongs to the repeating part: with bounds[4] = 20, a
    // count of 20 gives 20 % 3 + 1 = 3.
    if (iterCount <= bounds[4]) {
        return static_cast<int16_t>(iterCount % 3 + 1);
    }
    // The count is above bounds[4] here, so the search stops at 4 or higher and cannot return one
    // of the repeating colours 1..3.
    return boundarySearch(iterCount, bounds);
}

}  // namespace

int16_t colorMethod1(const RenderValues& values, int16_t maxIterations) {
    return method1(values.iterCount, maxIterations);
}

int16_t colorMethod2(const RenderValues& values, int16_t maxIterations, const ColorBounds& bounds) {
    return method2(values.iterCount, maxIterations, bounds);
}

int16_t colorMethod3(const RenderValues& values, int16_t maxIterations, const ColorBounds& bounds) {
    return method3(values.iterCount, maxIterations, bounds);
}

int16_t colorInteriorFloat(RenderValues& values, int16_t maxIterations) {
    if (!isInside(values.iterCount, maxIterations)) {
        return 1;
    }
    values.modulusSqFixed = fixed::fix(values.modulusSq);
    return interiorBand(values.modulusSqFixed);
}

int16_t colorInteriorInt(const RenderValues& values, int16_t maxIterations) {
    // This test must come before the modulus is read: JuliaNormal32 and Dragon32 write
    // modulusSqFixed for points that reached the limit, but not for escaped ones.
    if (!isInside(values.iterCount, maxIterations)) {
        return 1;
    }
    return interiorBand(values.modulusSqFixed);
}

int16_t colorBinaryFloat(const RenderValues& values) {
    // A NaN compares false and gets colour 1.
    return values.zImag < 0.0 ? 2 : 1;
}

int16_t colorBinaryInt(const RenderValues& values) {
    return values.zImagFixed < 0 ? 2 : 1;
}

// The values are not const because the InteriorFloat case stores the converted modulus in them.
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
    // Not the same as index 0, which is the colour methods 1 to 3 give inside points.
    return PixelColor::none();
}

PixelColor colorOfDeep(ColorFn fn, const DeepOutcome& pixel, int64_t maxIterations,
                       const ColorBounds& bounds) {
    switch (fn) {
        case ColorFn::Method1:
            // Count and limit stay 64-bit through the remainder: a count of 100000 below the limit
            // leaves 12 and gives colour 13.
            return PixelColor::index(method1(pixel.count, maxIterations));
        case ColorFn::Method2:
            return PixelColor::index(method2(pixel.count, maxIterations, bounds));
        case ColorFn::Method3:
            return PixelColor::index(method3(pixel.count, maxIterations, bounds));
        case ColorFn::InteriorFloat:
        case ColorFn::InteriorInt:
            // Unlike colorInteriorFloat, this keeps the converted modulus to itself, as the pixel
            // is const. The typed 1 makes both arms int16_t.
            return PixelColor::index(isInside(pixel.count, maxIterations)
                                         ? interiorBand(fixed::fix(pixel.modulusSq))
                                         : int16_t{1});
        case ColorFn::BinaryFloat:
        case ColorFn::BinaryInt:
            return PixelColor::index(pixel.imagNegative ? 2 : 1);
        case ColorFn::None:
            break;
    }
    return PixelColor::none();
}

}  // namespace ixoral
