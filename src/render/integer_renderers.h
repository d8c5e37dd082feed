// The four renderers in 8.24 fixed point: the region is converted once, the coordinates then
// accumulate the rounded steps modulo 2^32, and each pixel runs the iteration routine in the
// slot of its kind. Each returns 1 when the picture is complete (after the final Esc) and 2 when
// Esc interrupted it; resumeRow then names the next row.
#pragma once

#include <cstdint>

#include "engine/render_context.h"

namespace ixoral {

int16_t renderMandelbrotInt(RenderContext& ctx);
int16_t renderJuliaInt(RenderContext& ctx);
int16_t renderDragonlandInt(RenderContext& ctx);
int16_t renderDragonInt(RenderContext& ctx);

}  // namespace ixoral
