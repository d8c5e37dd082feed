// The four renderers in 8.24 fixed point: the region is converted once, the coordinates then
// accumulate the rounded steps modulo 2^32, and each pixel runs the iteration routine in the
// slot of its kind. Each returns Finished when the picture is complete and Interrupted when Esc
// interrupted it; resumeRow then names the next row.
#pragma once

#include <cstdint>

#include "engine/render_context.h"
#include "engine/render_loop.h"
#include "model/fractal_kind.h"

namespace ixoral {

// The renderer of the kind: the routine in its slot, its start value, standard view and
// first-row placement from its description.
RenderResult renderInt(RenderContext& ctx, FractalKind kind);

RenderResult renderMandelbrotInt(RenderContext& ctx);
RenderResult renderJuliaInt(RenderContext& ctx);
RenderResult renderDragonlandInt(RenderContext& ctx);
RenderResult renderDragonInt(RenderContext& ctx);

}  // namespace ixoral
