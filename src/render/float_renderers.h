// The four renderers in double precision, with the extended-precision steps of the iteration.
// The coordinates are accumulated by repeated addition and subtraction; only the first row of a
// resumed picture is placed by multiplication. Each returns Finished when the picture is complete
// and Interrupted when Esc interrupted it; resumeRow then names the next row.
#pragma once

#include <cstdint>

#include "engine/render_context.h"
#include "engine/render_loop.h"
#include "model/fractal_kind.h"

namespace ixoral {

// The renderer of the kind: its map, start value and standard view from its description.
RenderResult renderFloat(RenderContext& ctx, FractalKind kind);

RenderResult renderMandelbrotFloat(RenderContext& ctx);
RenderResult renderJuliaFloat(RenderContext& ctx);
RenderResult renderDragonlandFloat(RenderContext& ctx);
RenderResult renderDragonFloat(RenderContext& ctx);

}  // namespace ixoral
