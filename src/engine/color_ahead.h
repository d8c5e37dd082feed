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

// A pixel's colour as a worker decided it: an index, or one of these. The routines give indices
// from -12 to 14 (methods 1 and 3 give negative ones for the negative counts that a negative
// limit from a file allows), so the two markers lie below anything they give.
inline constexpr int16_t kColorAtCommit = INT16_MIN;
inline constexpr int16_t kNoColor = INT16_MIN + 1;  // no routine: the drawing colour stays

// What the colouring routine reads besides the pixel's values; fixed for a whole render.
struct Coloring {
    ColorFn colorFn = ColorFn::None;
    int16_t maxIterations = 0;
    ColorBounds bounds{};
};

// The colouring in force for the render about to start.
Coloring coloringOf(const RenderContext& ctx);

// The colour of a pixel from the values its computation wrote. The interior routine of floating
// point stores modulusSqFixed for an inside point: it is left in `values` and counted written.
int16_t colorAhead(const Coloring& coloring, PixelValues& values);

// The drawing colour in force: what Set/Reset holds, as setDrawColor would put it there again.
int16_t drawColorInForce(const Screen& screen);

// At commit, the colour a pixel is plotted in: the colour decided ahead, or colorFn on the
// render-time values as they now stand (which the interior routine of floating point writes
// to); where no routine gives one, the colour in force stays.
int16_t drawnColor(RenderContext& ctx, int16_t colorAhead, int16_t inForce);

}  // namespace ixoral
