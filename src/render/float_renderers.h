// The four renderers in double precision, with the extended-precision steps of the iteration.
// The coordinates are accumulated by repeated addition and subtraction; only the first row of a
// resumed picture is placed by multiplication. Each returns 1 when the picture is complete
// (after the final Esc) and 2 when Esc interrupted it; resumeRow then names the next row.
#pragma once

#include <cstdint>

#include "engine/render_context.h"

namespace ixoral {

int16_t renderMandelbrotFloat(RenderContext& ctx);
int16_t renderJuliaFloat(RenderContext& ctx);
int16_t renderDragonlandFloat(RenderContext& ctx);
int16_t renderDragonFloat(RenderContext& ctx);

}  // namespace ixoral
