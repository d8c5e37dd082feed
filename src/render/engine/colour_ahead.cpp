/*
 * Tries to colour a pixel from the values its own computation produced, and otherwise defers the
 * choice to commit. Two reserved numbers travel in place of a colour: one means that no routine is
 * set, the other that a needed value was not written. drawnColour resolves both, the first to the
 * colour in force and the second by running the routine on the shared render values.
 */
#include "render/engine/colour_ahead.h"

#include "platform/ega/ega.h"

namespace ixoral {
namespace {

// The values a routine reads for this pixel; an interior routine reads the modulus of inside
// points only, so an escaped point needs nothing but its count.
unsigned valuesRead(ColorFn fn, const PixelValues& values, int16_t maxIterations) {
    // The count is compared with the limit only if this pixel wrote it; otherwise the stale number
    // could make an inside point look escaped.
    const bool countKnown = (values.writes & PixelValues::kIterCount) != 0;
    const bool escaped = countKnown && values.iterCount < maxIterations;
    switch (fn) {
        case ColorFn::Method1:
        case ColorFn::Method2:
        case ColorFn::Method3:
            return PixelValues::kIterCount;
        case ColorFn::InteriorFloat:
            return escaped ? PixelValues::kIterCount
                           : PixelValues::kIterCount | PixelValues::kFloatOrbit;
        case ColorFn::InteriorInt:
            return escaped ? PixelValues::kIterCount
                           : PixelValues::kIterCount | PixelValues::kModulusSqFixed;
        case ColorFn::BinaryFloat:
            return PixelValues::kFloatOrbit;
        case ColorFn::BinaryInt:
            return PixelValues::kZImagFixed;
        case ColorFn::None:
        default:
            return 0;
    }
}

}  // namespace

Colouring colouringOf(const RenderContext& ctx) {
    return Colouring{ctx.settings.colorFn, ctx.state.maxIterations, ctx.state.colorBounds};
}

// May modify `values`: for an inside point under InteriorFloat the converted modulus is added to
// what the pixel wrote.
int16_t colourAhead(const Colouring& colouring, PixelValues& values) {
    if (colouring.colorFn == ColorFn::None) {
        return kNoColour;
    }
    const unsigned needs = valuesRead(colouring.colorFn, values, colouring.maxIterations);
    // Clears the written bits from the needed ones; whatever remains is missing. An escaped
    // InteriorInt point needs only kIterCount, so it passes without a modulus.
    if ((needs & ~unsigned{values.writes}) != 0) {
        return kColourAtCommit;
    }
    // A local copy keeps the routine off the shared render values. Fields the pixel did not write
    // are not needed, as the mask test has passed.
    RenderValues read;
    applyPixelValues(values, read);
    const std::optional<int16_t> index =
        colorIndexFor(colouring.colorFn, read, colouring.maxIterations, colouring.bounds);
    if (colouring.colorFn == ColorFn::InteriorFloat &&
        values.iterCount >= colouring.maxIterations) {
        values.modulusSqFixed = read.modulusSqFixed;
        values.writes |= PixelValues::kModulusSqFixed;
    }
    return index.value_or(kNoColour);
}

// Reads the colour back from the adapter's Set/Reset register, so no separate record of it has to
// be kept in step.
int16_t drawColourInForce(const Screen& screen) {
    return screen.ega.get<platform::gc::SetReset>().color;
}

int16_t drawnColour(RenderContext& ctx, int16_t colourAhead, int16_t inForce) {
    // Both markers must be ruled out before the number is used as a colour index.
    if (colourAhead == kNoColour) {
        return inForce;
    }
    if (colourAhead != kColourAtCommit) {
        return colourAhead;
    }
    return colorIndexFor(ctx.settings.colorFn, ctx.render, ctx.state.maxIterations,
                         ctx.state.colorBounds)
        .value_or(inForce);
}

}  // namespace ixoral
