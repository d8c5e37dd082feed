#include "render/float_renderers.h"

#include <array>
#include <span>

#include "render/colour_ahead.h"
#include "render/float_iteration.h"
#include "render/pixel_rows.h"
#include "render/region_steps.h"
#include "render/render_loop.h"

namespace ixoral {
namespace {

// One render in floating point. Every row walks the same column values from realStart, and the
// row values follow each other by one subtraction each, so both walks are laid out before the
// first row; the workers then only iterate.
class FloatRows {
  public:
    // `job`: the step, the limit and the values the grid does not drive (z0 for the parameter
    // planes, the parameter for the others).
    FloatRows(Grid grid, const FloatRow& job, const Colouring& colouring, const RowRange& range,
              double realStart, double firstRowValue, double realStep, double imagStep)
        : grid_(grid),
          job_(job),
          colouring_(colouring),
          realStart_(realStart),
          first_(range.first) {
        job_.columnStep = realStep;
        job_.sweepsParameter = grid == Grid::Parameter;
        job_.work = nullptr;
        double column = realStart;
        for (int x = 0; x < kPictureColumns; ++x) {
            column = walkAdd(column, realStep);
        }
        columnAfterRow_ = column;
        rows_[0] = firstRowValue;
        const int32_t count = range.first < range.limit ? range.limit - range.first : 0;
        for (int32_t i = 1; i <= count; ++i) {
            rows_[static_cast<size_t>(i)] = walkSub(rows_[static_cast<size_t>(i - 1)], imagStep);
        }
    }

    void compute(int16_t y, ComputedPixel* out, IterationWork& work) const {
        FloatRow row = job_;
        row.work = &work;
        if (row.sweepsParameter) {
            row.paramReal = realStart_;
            row.paramImag = rowValueOf(y);
        } else {
            row.zReal = realStart_;
            row.zImag = rowValueOf(y);
        }
        std::array<FloatOrbit, kPictureColumns> orbits;
        iterateFloatRow(row, orbits);
        for (size_t x = 0; x < kPictureColumns; ++x) {
            const FloatOrbit& orbit = orbits[x];
            PixelValues values;
            values.iterCount = orbit.iterCount;
            values.zReal = orbit.zReal;
            values.zImag = orbit.zImag;
            values.modulusSq = orbit.modulusSq;
            values.writes = PixelValues::kIterCount | PixelValues::kFloatOrbit;
            out[x].colour = colourAhead(colouring_, values);
            out[x].values = values;
        }
    }

    // After row y the column value has passed the last column and the row value has moved on:
    // the swept parameter of the Mandelbrot set and Dragonland, the start coordinates of the
    // Julia set and the dragon.
    void finishRow(RenderContext& ctx, int16_t y) const {
        const double nextRow = rowValueOf(static_cast<int16_t>(y + 1));
        if (grid_ == Grid::Parameter) {
            ctx.state.paramReal = columnAfterRow_;
            ctx.state.paramImag = nextRow;
        } else {
            ctx.render.pixelReal = columnAfterRow_;
            ctx.render.rowImag = nextRow;
        }
    }

  private:
    double rowValueOf(int16_t y) const { return rows_[static_cast<size_t>(y - first_)]; }

    Grid grid_;
    FloatRow job_;
    Colouring colouring_;
    double realStart_;
    int16_t first_;
    double columnAfterRow_ = 0.0;
    std::array<double, kPictureRows + 1> rows_{};
};

static_assert(RowSource<FloatRows>);

// The steps of the kind, the kind itself and the first row value, stored; the row value goes
// where the kind keeps it.
double startRegion(RenderContext& ctx, int16_t fractalType, const RowRange& range) {
    FractalState& state = ctx.state;
    const RegionSteps steps = computeSteps(fractalType, state.imagSide);
    state.imagStep = steps.imagStep;
    state.realStep = steps.realStep;
    state.fractalType = fractalType;
    return firstRowValue(state.imagStart, range.first, state.imagStep);
}

int16_t renderParameterPlane(RenderContext& ctx, int16_t fractalType, FloatMap map, double z0Real) {
    FractalState& state = ctx.state;
    const RowRange range = fullRows(state);
    state.paramImag = startRegion(ctx, fractalType, range);
    FloatRow job{map, state.maxIterations};
    job.zReal = z0Real;
    const FloatRows rows(Grid::Parameter, job, colouringOf(ctx), range, state.realStart,
                         state.paramImag, state.realStep, state.imagStep);
    return renderRows(ctx, rows, range);
}

int16_t renderStartPlane(RenderContext& ctx, int16_t fractalType, FloatMap map,
                         const StandardView& view) {
    FractalState& state = ctx.state;
    const RowRange range = symmetricRows(state, view);
    ctx.render.rowImag = startRegion(ctx, fractalType, range);
    const FloatRow job{map, state.maxIterations, state.paramReal, state.paramImag};
    const FloatRows rows(Grid::Start, job, colouringOf(ctx), range, state.realStart,
                         ctx.render.rowImag, state.realStep, state.imagStep);
    return renderRows(ctx, rows, range);
}

}  // namespace

int16_t renderMandelbrotFloat(RenderContext& ctx) {
    return renderParameterPlane(ctx, kind::kMandelbrot, FloatMap::Quadratic, 0.0);
}

int16_t renderDragonlandFloat(RenderContext& ctx) {
    return renderParameterPlane(ctx, kind::kDragonland, FloatMap::Dragon, 0.5);
}

int16_t renderJuliaFloat(RenderContext& ctx) {
    return renderStartPlane(ctx, kind::kJulia, FloatMap::Quadratic, kJuliaView);
}

int16_t renderDragonFloat(RenderContext& ctx) {
    return renderStartPlane(ctx, kind::kDragon, FloatMap::Dragon, kDragonView);
}

}  // namespace ixoral
