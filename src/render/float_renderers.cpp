#include "render/float_renderers.h"

#include "engine/render_loop.h"
#include "iterate/float_iteration.h"
#include "iterate/pixel_rows.h"
#include "iterate/region_steps.h"
#include "render/float_plane.h"
#include "render/standard_view.h"

namespace ixoral {
namespace {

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

RenderResult renderParameterPlane(RenderContext& ctx, int16_t fractalType, FloatMap map,
                                  double z0Real) {
    FractalState& state = ctx.state;
    const RowRange range = fullRows(state);
    state.paramImag = startRegion(ctx, fractalType, range);
    FloatRow job{map, state.maxIterations};
    job.zReal = z0Real;
    // After each row the swept parameter is kept in the record.
    const KeepFloatWalk keep = [](RenderContext& c, double columnAfterRow, double nextRow) {
        c.state.paramReal = columnAfterRow;
        c.state.paramImag = nextRow;
    };
    const FloatPlane rows(Grid::Parameter, job, range, state.realStart, state.paramImag,
                          state.realStep, state.imagStep, keep);
    return renderRows(ctx, rows.job(range));
}

RenderResult renderStartPlane(RenderContext& ctx, int16_t fractalType, FloatMap map,
                              const StandardView& view) {
    FractalState& state = ctx.state;
    const RowRange range = symmetricRows(state, view);
    ctx.render.rowImag = startRegion(ctx, fractalType, range);
    const FloatRow job{map, state.maxIterations, state.paramReal, state.paramImag};
    // After each row the start coordinates are kept in the render-time values.
    const KeepFloatWalk keep = [](RenderContext& c, double columnAfterRow, double nextRow) {
        c.render.pixelReal = columnAfterRow;
        c.render.rowImag = nextRow;
    };
    const FloatPlane rows(Grid::Start, job, range, state.realStart, ctx.render.rowImag,
                          state.realStep, state.imagStep, keep);
    return renderRows(ctx, rows.job(range));
}

}  // namespace

RenderResult renderMandelbrotFloat(RenderContext& ctx) {
    return renderParameterPlane(ctx, kind::kMandelbrot, FloatMap::Quadratic, 0.0);
}

RenderResult renderDragonlandFloat(RenderContext& ctx) {
    return renderParameterPlane(ctx, kind::kDragonland, FloatMap::Dragon, 0.5);
}

RenderResult renderJuliaFloat(RenderContext& ctx) {
    return renderStartPlane(ctx, kind::kJulia, FloatMap::Quadratic, kJuliaView);
}

RenderResult renderDragonFloat(RenderContext& ctx) {
    return renderStartPlane(ctx, kind::kDragon, FloatMap::Dragon, kDragonView);
}

}  // namespace ixoral
