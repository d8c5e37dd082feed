/*
 * Settles a pixel's colour in up to two steps. colorAhead compares the values the colouring
 * routine reads with those the pixel wrote, and runs the routine at once if none is missing.
 * Otherwise it answers atCommit, and drawnColor runs the routine later on ctx.render, where a
 * missing value is still the one an earlier pixel left; that is why commits must keep pixel order.
 */
#include "engine/color_ahead.h"

#include "model/colorings.h"
#include "platform/ega/ega.h"

namespace ixoral {
namespace {

// The values a routine reads for this pixel; an interior routine reads the modulus of inside
// points only, so an escaped point needs nothing but its count.
unsigned valuesRead(ColorFn fn, const PixelValues& values, int16_t maxIterations) {
    // Without a written count the pixel is not taken as escaped, so the fuller set of values is
    // asked for.
    const bool countKnown = (values.writes & PixelValues::kIterCount) != 0;
    const bool escaped = countKnown && values.iterCount < maxIterations;
    switch (describe(fn).reads) {
        case ColoringReads::Nothing:
            break;
        case ColoringReads::Count:
            return PixelValues::kIterCount;
        case ColoringReads::CountThenFloatModulus:
            return escaped ? PixelValues::kIterCount
                           : PixelValues::kIterCount | PixelValues::kFloatOrbit;
        case ColoringReads::CountThenFixedModulus:
            return escaped ? PixelValues::kIterCount
                           : PixelValues::kIterCount | PixelValues::kModulusSqFixed;
        case ColoringReads::FloatZImag:
            return PixelValues::kFloatOrbit;
        case ColoringReads::FixedZImag:
            return PixelValues::kZImagFixed;
    }
    return 0;
}

}  // namespace

Coloring coloringOf(const RenderContext& ctx) {
    return Coloring{ctx.settings.colorFn, ctx.state.maxIterations, ctx.state.colorBounds};
}

PixelColor colorAhead(const Coloring& coloring, PixelValues& values) {
    if (coloring.colorFn == ColorFn::None) {
        return PixelColor::none();
    }
    const unsigned needs = valuesRead(coloring.colorFn, values, coloring.maxIterations);
    // Any bit left is a value read but not written: a need for count and orbit with only the count
    // written leaves kFloatOrbit.
    if ((needs & ~unsigned{values.writes}) != 0) {
        return PixelColor::atCommit();
    }
    // A local copy, so colouring ahead does not touch the shared render values.
    RenderValues read;
    applyPixelValues(values, read);
    const PixelColor color =
        colorOf(coloring.colorFn, read, coloring.maxIterations, coloring.bounds);
    // For an inside point the routine's result would vanish with the local copy, so it is carried
    // back into values.
    if (coloring.colorFn == ColorFn::InteriorFloat && values.iterCount >= coloring.maxIterations) {
        values.modulusSqFixed = read.modulusSqFixed;
        values.writes |= PixelValues::kModulusSqFixed;
    }
    return color;
}

int16_t drawColorInForce(const Screen& screen) {
    return screen.ega.get<platform::gc::SetReset>().color;
}

int16_t drawnColor(RenderContext& ctx, PixelColor ahead, int16_t inForce) {
    if (!ahead.isAtCommit()) {
        return ahead.indexOr(inForce);
    }
    return colorOf(ctx.settings.colorFn, ctx.render, ctx.state.maxIterations, ctx.state.colorBounds)
        .indexOr(inForce);
}

}  // namespace ixoral
