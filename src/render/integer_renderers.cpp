#include "render/integer_renderers.h"

#include <array>
#include <cmath>
#include <span>

#include "render/colour_ahead.h"
#include "render/fixed_kernels.h"
#include "render/fixed_point.h"
#include "render/pixel_rows.h"
#include "render/region_steps.h"
#include "render/render_loop.h"

namespace ixoral {
namespace {

// One render in fixed point. The coordinates of every pixel are laid out before the first row:
// accumulating dRe and dIm modulo 2^32 is the same walk that the scan makes pixel by pixel.
// The steps of a picture in fixed point, and whether either step is below 2^-24, the
// resolution of 8.24 fixed point (the picture then shows another region than the one asked for,
// or one flat colour).
struct FixedSteps {
    int32_t dRe;
    int32_t dIm;
    bool tooFine;
};

class FixedRows {
  public:
    // `job`: the routine, the limit and the inputs the grid does not drive.
    FixedRows(Grid grid, const FixedRow& job, const Colouring& colouring, const RowRange& range,
              int32_t rowStartReal, int32_t firstRowImag, const FixedSteps& steps)
        : grid_(grid),
          job_(job),
          colouring_(colouring),
          stepsTooFine_(steps.tooFine),
          first_(range.first) {
        job_.columnStep = steps.dRe;
        job_.sweepsParameter = grid == Grid::Parameter;
        job_.work = nullptr;
        const int32_t dRe = steps.dRe;
        const int32_t dIm = steps.dIm;
        columns_[0] = rowStartReal;
        for (size_t x = 1; x < columns_.size(); ++x) {
            columns_[x] = fixed::add(columns_[x - 1], dRe);
        }
        rows_[0] = firstRowImag;
        const int32_t count = range.first < range.limit ? range.limit - range.first : 0;
        for (int32_t i = 1; i <= count; ++i) {
            rows_[static_cast<size_t>(i)] = fixed::sub(rows_[static_cast<size_t>(i - 1)], dIm);
        }
    }

    // The row value before the first row: where the scan starts.
    int32_t firstRowValue() const { return rows_[0]; }
    bool stepsTooFine() const { return stepsTooFine_; }

    void compute(int16_t y, ComputedPixel* out, IterationWork& work) const {
        FixedRow row = job_;
        row.work = &work;
        const int32_t rowValue = rowValueOf(y);
        if (row.sweepsParameter) {
            row.first.paramRealFixed = columns_[0];
            row.first.paramImagFixed = rowValue;
        } else {
            row.first.zRealFixed = columns_[0];
            row.first.zImagFixed = rowValue;
        }
        std::array<PixelValues, kPictureColumns> results;
        iterateFixedRow(row, results);
        for (size_t x = 0; x < kPictureColumns; ++x) {
            PixelValues& result = results[x];
            // The renderer fills the start value before each call; what the routine does not
            // overwrite stays from that.
            if ((result.writes & PixelValues::kZRealFixed) == 0) {
                result.zRealFixed = row.sweepsParameter ? job_.first.zRealFixed : columns_[x];
            }
            if ((result.writes & PixelValues::kZImagFixed) == 0) {
                result.zImagFixed = row.sweepsParameter ? job_.first.zImagFixed : rowValue;
            }
            result.writes |= PixelValues::kZRealFixed | PixelValues::kZImagFixed;
            out[x].colour = colourAhead(colouring_, result);
            out[x].values = result;
        }
    }

    // After row y the running real has passed the last column and the row value has moved on.
    // The Mandelbrot set and Dragonland keep both in the routine's parameter inputs; the Julia
    // set and the dragon keep them in values of their own.
    void finishRow(RenderContext& ctx, int16_t y) const {
        if (grid_ == Grid::Parameter) {
            ctx.render.paramRealFixed = columns_[kPictureColumns];
            ctx.render.paramImagFixed = rowValueOf(static_cast<int16_t>(y + 1));
        }
    }

  private:
    int32_t rowValueOf(int16_t y) const { return rows_[static_cast<size_t>(y - first_)]; }

    Grid grid_;
    FixedRow job_;
    Colouring colouring_;
    bool stepsTooFine_;
    int16_t first_;
    std::array<int32_t, kPictureColumns + 1> columns_{};
    std::array<int32_t, kPictureRows + 1> rows_{};
};

static_assert(RowSource<FixedRows>);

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
int16_t renderParameterPlane(RenderContext& ctx, int16_t fractalType, Kernel kernel,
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
    const FixedRows rows(Grid::Parameter, FixedRow{kernel, state.maxIterations, start},
                         colouringOf(ctx), range, rowStartReal,
                         placeRow(topImag, range.first, d.dIm), d);
    ctx.render.paramImagFixed = rows.firstRowValue();
    return renderRows(ctx, rows, range);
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

}  // namespace

int16_t renderMandelbrotInt(RenderContext& ctx) {
    return renderParameterPlane(ctx, kind::kMandelbrot, ctx.settings.mandelbrotKernel, 0);
}

int16_t renderDragonlandInt(RenderContext& ctx) {
    return renderParameterPlane(ctx, kind::kDragonland, ctx.settings.dragonlandKernel,
                                fixed::kHalf);
}

int16_t renderJuliaInt(RenderContext& ctx) {
    FractalState& state = ctx.state;
    const RowRange range = symmetricRows(state, kJuliaView);
    KernelInputs param;
    param.paramRealFixed = fixed::fix(state.paramReal);
    param.paramImagFixed = fixed::fix(state.paramImag);
    ctx.render.paramRealFixed = param.paramRealFixed;
    ctx.render.paramImagFixed = param.paramImagFixed;
    const FixedSteps d = storeSteps(state, kind::kJulia);
    const int32_t rowStartReal = fixed::fix(state.realStart);
    const int32_t rowImag = fixed::fix(state.imagStart);
    state.fractalType = kind::kJulia;
    const FixedRows rows(
        Grid::Start, FixedRow{ctx.settings.juliaKernel, state.maxIterations, param},
        colouringOf(ctx), range, rowStartReal, placeRow(rowImag, range.first, d.dIm), d);
    return renderRows(ctx, rows, range);
}

int16_t renderDragonInt(RenderContext& ctx) {
    FractalState& state = ctx.state;
    const RowRange range = symmetricRows(state, kDragonView);
    const FixedSteps d = storeSteps(state, kind::kDragon);
    KernelInputs param;
    param.paramRealFixed = fixed::fix(state.paramReal);
    param.paramImagFixed = fixed::fix(state.paramImag);
    ctx.render.paramRealFixed = param.paramRealFixed;
    ctx.render.paramImagFixed = param.paramImagFixed;
    const int32_t rowStartReal = fixed::fix(state.realStart);
    // The first row is placed in floating point: imagStart x 2^24 less the 32-bit product.
    const int32_t offset = fixed::mulLow(range.first, d.dIm);
    const int32_t rowImag =
        truncateScaled((static_cast<long double>(state.imagStart) * 16777216.0L - offset) + 0.5L);
    state.fractalType = kind::kDragon;
    const FixedRows rows(Grid::Start,
                         FixedRow{ctx.settings.dragonKernel, state.maxIterations, param},
                         colouringOf(ctx), range, rowStartReal, rowImag, d);
    return renderRows(ctx, rows, range);
}

}  // namespace ixoral
