// Colouring a pixel on the worker that computed it, where its colour follows from the values
// that pixel's own computation wrote. Otherwise (the routine would read a value the pixel left
// as the previous pixel had it) the colour is chosen when the pixel is committed, in order.
#pragma once

#include <cstdint>

#include "engine/render_context.h"
#include "iterate/coloring.h"
#include "iterate/pixel_values.h"
#include "model/render_values.h"
#include "model/run_settings.h"

namespace ixoral {

// What the colouring routine reads besides the pixel's values; fixed for a whole render.
struct Coloring {
    ColorFn colorFn = ColorFn::None;
    int16_t maxIterations = 0;
    ColorBounds bounds{};
};

// The colouring in force for the render about to start.
Coloring coloringOf(const RenderContext& ctx);

// The colour of a pixel from the values its computation wrote, or PixelColor::atCommit() where
// the routine reads a value the pixel did not write. The interior routine of floating point
// stores modulusSqFixed for an inside point: it is left in `values` and counted written.
PixelColor colorAhead(const Coloring& coloring, PixelValues& values);

// The drawing colour in force: what Set/Reset holds, as setDrawColor would put it there again.
int16_t drawColorInForce(const Screen& screen);

// At commit, the colour a pixel is plotted in: the colour decided ahead, or colorFn on the
// render-time values as they now stand (which the interior routine of floating point writes
// to); where no routine gives one, the colour in force stays.
int16_t drawnColor(RenderContext& ctx, PixelColor ahead, int16_t inForce);

}  // namespace ixoral
