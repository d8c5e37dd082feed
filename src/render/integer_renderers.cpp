#include "render/integer_renderers.h"

#include <cmath>

#include "engine/render_loop.h"
#include "iterate/fixed_kernels.h"
#include "iterate/fixed_point.h"
#include "iterate/pixel_rows.h"
#include "iterate/region_steps.h"
#include "render/fixed_plane.h"
#include "render/standard_view.h"

namespace ixoral {
namespace {

// The steps of the kind from imagSide, stored, and their fixed-point values.
FixedSteps storeSteps(FractalState& state, FractalKind kind) {
    const RegionSteps steps = computeSteps(storedCode(kind), state.imagSide);
    state.imagStep = steps.imagStep;
    state.realStep = steps.realStep;
    constexpr double kResolution = 1.0 / fixed::kOne;
    const bool tooFine =
        std::fabs(state.realStep) < kResolution || std::fabs(state.imagStep) < kResolution;
    return FixedSteps{fixed::fix(state.realStep), fixed::fix(state.imagStep), tooFine};
}

// rowValue - first x dIm, the product's low 32 bits.
int32_t placeRow(int32_t rowValue, int16_t first, int32_t dIm) {
    return fixed::sub(rowValue, fixed::mulLow(first, dIm));
}

// The Mandelbrot set and Dragonland: the pixel is the parameter, z0 fixed.
RenderResult renderParameterPlane(RenderContext& ctx, FractalKind kind, Kernel kernel,
                                  double z0Real) {
    FractalState& state = ctx.state;
    const RowRange range = fullRows(state);
    const int32_t rowStartReal = fixed::fix(state.realStart);
    const int32_t topImag = fixed::fix(state.imagStart);
    const FixedSteps d = storeSteps(state, kind);
    state.paramImag = 0.0;
    state.paramReal = 0.0;
    state.fractalType = storedCode(kind);
    KernelInputs start;
    start.zRealFixed = fixed::fix(z0Real);
    // After each row the running real and the row value are kept in the routine's parameter
    // inputs.
    const KeepFixedWalk keep = [](RenderContext& c, int32_t columnAfterRow, int32_t nextRow) {
        c.render.paramRealFixed = columnAfterRow;
        c.render.paramImagFixed = nextRow;
    };
    const FixedPlane rows(Grid::Parameter, FixedRow{kernel, state.maxIterations, start}, range,
                          rowStartReal, placeRow(topImag, range.first, d.dIm), d, keep);
    ctx.render.paramImagFixed = rows.firstRowValue();
    return renderRows(ctx, rows.job(range));
}

// The value v x 2^24 + 0.5 formed in extended precision, truncated toward zero as a 64-bit
// integer, low 32 bits kept; 0 where that integer does not exist (NaN, magnitude 2^63 or more).
int32_t truncateScaled(long double scaledPlusHalf) {
    constexpr long double kLimit = 9223372036854775808.0L;  // 2^63
    if (!(std::fabs(scaledPlusHalf) < kLimit)) {
        return 0;
    }
    const auto whole = static_cast<int64_t>(scaledPlusHalf);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(whole)));
}

// The first row value of a start plane: imagStart converted, less first x dIm; or, placed in
// floating point, imagStart x 2^24 less the 32-bit product.
int32_t placeFirstRow(const FractalState& state, FixedFirstRow placement, int16_t first,
                      int32_t dIm) {
    switch (placement) {
        case FixedFirstRow::Converted:
            return placeRow(fixed::fix(state.imagStart), first, dIm);
        case FixedFirstRow::Scaled:
            break;
    }
    const int32_t offset = fixed::mulLow(first, dIm);
    return truncateScaled((static_cast<long double>(state.imagStart) * 16777216.0L - offset) +
                          0.5L);
}

// The Julia set and the dragon: the pixel is z0, the parameter fixed and held in the routine's
// inputs from the start.
RenderResult renderStartPlane(RenderContext& ctx, FractalKind kind, Kernel kernel,
                              const Region& view, FixedFirstRow placement) {
    FractalState& state = ctx.state;
    const RowRange range = symmetricRows(state, view);
    KernelInputs param;
    param.paramRealFixed = fixed::fix(state.paramReal);
    param.paramImagFixed = fixed::fix(state.paramImag);
    ctx.render.paramRealFixed = param.paramRealFixed;
    ctx.render.paramImagFixed = param.paramImagFixed;
    const FixedSteps d = storeSteps(state, kind);
    const int32_t rowStartReal = fixed::fix(state.realStart);
    const int32_t rowImag = placeFirstRow(state, placement, range.first, d.dIm);
    state.fractalType = storedCode(kind);
    const FixedPlane rows(Grid::Start, FixedRow{kernel, state.maxIterations, param}, range,
                          rowStartReal, rowImag, d, nullptr);
    return renderRows(ctx, rows.job(range));
}

}  // namespace

RenderResult renderInt(RenderContext& ctx, FractalKind kind) {
    const KindDescription& description = describe(kind);
    const Kernel kernel = ctx.settings.*description.slot;
    switch (description.plane) {
        case Plane::Parameter:
            return renderParameterPlane(ctx, kind, kernel, description.startReal);
        case Plane::Start:
            break;
    }
    return renderStartPlane(ctx, kind, kernel, *description.standardView,
                            description.fixedFirstRow);
}

RenderResult renderMandelbrotInt(RenderContext& ctx) {
    return renderInt(ctx, FractalKind::Mandelbrot);
}

RenderResult renderDragonlandInt(RenderContext& ctx) {
    return renderInt(ctx, FractalKind::Dragonland);
}

RenderResult renderJuliaInt(RenderContext& ctx) {
    return renderInt(ctx, FractalKind::Julia);
}

RenderResult renderDragonInt(RenderContext& ctx) {
    return renderInt(ctx, FractalKind::Dragon);
}

}  // namespace ixoral
