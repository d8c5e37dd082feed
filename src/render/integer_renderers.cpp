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
FixedSteps storeSteps(FractalState& state, int16_t fractalType) {
    const RegionSteps steps = computeSteps(fractalType, state.imagSide);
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
RenderResult renderParameterPlane(RenderContext& ctx, int16_t fractalType, Kernel kernel,
                                  int32_t z0Real) {
    FractalState& state = ctx.state;
    const RowRange range = fullRows(state);
    const int32_t rowStartReal = fixed::fix(state.realStart);
    const int32_t topImag = fixed::fix(state.imagStart);
    const FixedSteps d = storeSteps(state, fractalType);
    state.paramImag = 0.0;
    state.paramReal = 0.0;
    state.fractalType = fractalType;
    KernelInputs start;
    start.zRealFixed = z0Real;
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

// The first row value of the Julia set: imagStart converted, less first x dIm.
int32_t placeFirstRow(const FractalState& state, int16_t first, int32_t dIm) {
    return placeRow(fixed::fix(state.imagStart), first, dIm);
}

// The first row value of the dragon, placed in floating point: imagStart x 2^24 less the 32-bit
// product.
int32_t placeFirstRowScaled(const FractalState& state, int16_t first, int32_t dIm) {
    const int32_t offset = fixed::mulLow(first, dIm);
    return truncateScaled((static_cast<long double>(state.imagStart) * 16777216.0L - offset) +
                          0.5L);
}

// The Julia set and the dragon: the pixel is z0, the parameter fixed and held in the routine's
// inputs from the start.
RenderResult renderStartPlane(RenderContext& ctx, int16_t fractalType, Kernel kernel,
                              const StandardView& view,
                              int32_t (*firstRowValue)(const FractalState&, int16_t, int32_t)) {
    FractalState& state = ctx.state;
    const RowRange range = symmetricRows(state, view);
    KernelInputs param;
    param.paramRealFixed = fixed::fix(state.paramReal);
    param.paramImagFixed = fixed::fix(state.paramImag);
    ctx.render.paramRealFixed = param.paramRealFixed;
    ctx.render.paramImagFixed = param.paramImagFixed;
    const FixedSteps d = storeSteps(state, fractalType);
    const int32_t rowStartReal = fixed::fix(state.realStart);
    const int32_t rowImag = firstRowValue(state, range.first, d.dIm);
    state.fractalType = fractalType;
    const FixedPlane rows(Grid::Start, FixedRow{kernel, state.maxIterations, param}, range,
                          rowStartReal, rowImag, d, nullptr);
    return renderRows(ctx, rows.job(range));
}

}  // namespace

RenderResult renderMandelbrotInt(RenderContext& ctx) {
    return renderParameterPlane(ctx, kind::kMandelbrot, ctx.settings.mandelbrotKernel, 0);
}

RenderResult renderDragonlandInt(RenderContext& ctx) {
    return renderParameterPlane(ctx, kind::kDragonland, ctx.settings.dragonlandKernel,
                                fixed::kHalf);
}

RenderResult renderJuliaInt(RenderContext& ctx) {
    return renderStartPlane(ctx, kind::kJulia, ctx.settings.juliaKernel, kJuliaView, placeFirstRow);
}

RenderResult renderDragonInt(RenderContext& ctx) {
    return renderStartPlane(ctx, kind::kDragon, ctx.settings.dragonKernel, kDragonView,
                            placeFirstRowScaled);
}

}  // namespace ixoral
