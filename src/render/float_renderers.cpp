/*
 * Renders the four fractal kinds in floating point, choosing the path by which plane the pixel
 * sweeps. Either path picks its rows, stores the steps and the kind in the state, builds a
 * FloatPlane from them and gives its job to renderRows. The running coordinates go back to the
 * context after each row, into the state for parameter planes and into the render values for start
 * planes.
 */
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
double startRegion(RenderContext& ctx, FractalKind kind, const RowRange& range) {
    FractalState& state = ctx.state;
    const RegionSteps steps = computeSteps(storedCode(kind), state.imagSide);
    state.imagStep = steps.imagStep;
    state.realStep = steps.realStep;
    state.fractalType = storedCode(kind);
    // Reads the imagStep stored just above, so the steps must be set first. A resumed picture
    // starts at range.first rather than at the top.
    return firstRowValue(state.imagStart, range.first, state.imagStep);
}

RenderResult renderParameterPlane(RenderContext& ctx, FractalKind kind, FloatMap map,
                                  double z0Real) {
    FractalState& state = ctx.state;
    const RowRange range = fullRows(state);
    // Must come before the plane is built: the constructor arguments below read the steps that
    // this call stores.
    state.paramImag = startRegion(ctx, kind, range);
    FloatRow job{map, state.maxIterations};
    job.zReal = z0Real;
    // After each row the swept parameter is kept in the record.
    const KeepFloatWalk keep = [](RenderContext& c, double columnAfterRow, double nextRow) {
        c.state.paramReal = columnAfterRow;
        c.state.paramImag = nextRow;
    };
    // The job's callbacks point into this local plane, which lives until renderRows has returned.
    const FloatPlane rows(Grid::Parameter, job, range, state.realStart, state.paramImag,
                          state.realStep, state.imagStep, keep);
    return renderRows(ctx, rows.job(range));
}

RenderResult renderStartPlane(RenderContext& ctx, FractalKind kind, FloatMap map,
                              const Region& view) {
    FractalState& state = ctx.state;
    const RowRange range = symmetricRows(state, view);
    ctx.render.rowImag = startRegion(ctx, kind, range);
    // The parameter is the same for the whole picture, so the walk below is kept in ctx.render and
    // leaves state.paramReal and state.paramImag as they were.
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

RenderResult renderFloat(RenderContext& ctx, FractalKind kind) {
    const KindDescription& description = describe(kind);
    switch (description.plane) {
        case Plane::Parameter:
            return renderParameterPlane(ctx, kind, description.floatMap, description.startReal);
        case Plane::Start:
            break;
    }
    // A kind with a start plane must have a standard view, since the pointer is dereferenced
    // without a test.
    return renderStartPlane(ctx, kind, description.floatMap, *description.standardView);
}

RenderResult renderMandelbrotFloat(RenderContext& ctx) {
    return renderFloat(ctx, FractalKind::Mandelbrot);
}

RenderResult renderDragonlandFloat(RenderContext& ctx) {
    return renderFloat(ctx, FractalKind::Dragonland);
}

RenderResult renderJuliaFloat(RenderContext& ctx) {
    return renderFloat(ctx, FractalKind::Julia);
}

RenderResult renderDragonFloat(RenderContext& ctx) {
    return renderFloat(ctx, FractalKind::Dragon);
}

}  // namespace ixoral
