// The four renderers in 8.24 fixed point: the region is converted once, the coordinates then
// accumulate the rounded steps modulo 2^32, and each pixel runs the iteration routine in the
// slot of its kind. Each returns 1 when the picture is complete (after the final Esc) and 2 when
// Esc interrupted it; resumeRow then names the next row.
#pragma once

#include <cstdint>

#include "shell/app.h"

namespace ixoral {

int16_t renderMandelbrotInt(App& app);
int16_t renderJuliaInt(App& app);
int16_t renderDragonlandInt(App& app);
int16_t renderDragonInt(App& app);

}  // namespace ixoral
