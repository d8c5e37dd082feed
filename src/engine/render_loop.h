// The row loop that every renderer shares. Rows are computed ahead on the program's worker
// pool and committed strictly in order on the program's thread: the values of each pixel are
// handed to ctx.render, coloured by colorFn and plotted (with the mirror pixel of a standard
// view), and after every row the keyboard is tested. What a render leaves behind (the picture,
// FractalState, ctx.render, resumeRow) is therefore exactly what a one-row-at-a-time run leaves.
// A render describes itself to the loop as a RowJob: its rows and how to compute one.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/render_context.h"
#include "iterate/iteration_work.h"
#include "iterate/pixel_values.h"
#include "model/fractal_state.h"

namespace ixoral {

inline constexpr int16_t kPictureColumns = 640;
inline constexpr int16_t kPictureRows = 350;
// The rows a mirrored standard view computes: the lower half is the point image of the upper.
inline constexpr int16_t kHalfPictureRows = 175;

// The rows a render computes and how it plots them.
struct RowRange {
    int16_t first = 0;
    int16_t limit = kPictureRows;
    bool mirror = false;
};

// The first row a render computes. resumeRow is kept as it is; a negative value (only a
// damaged file can bring one) counts as 0: nothing is finished.
int16_t firstRow(const FractalState& state);

// How a render ended: every row computed, or Esc read after a row. A kind without a renderer
// computes nothing.
enum class RenderResult : int16_t { NotComputed = 0, Finished = 1, Interrupted = 2 };

// One render as the row loop takes it.
struct RowJob {
    RowRange range;
    // The values of the pixels of columns [x0, x1) of row y (column x0 into out[0]), and the
    // work of their iteration passes. Runs on any thread, for several rows and parts of rows at
    // once, and reads only what the render laid out before.
    std::function<void(int16_t y, int16_t x0, int16_t x1, PixelValues* out, IterationWork& work)>
        compute;
    // The running values after row y that are no pixel's own, once the row is committed.
    std::function<void(RenderContext& ctx, int16_t y)> finishRow;
    // Whether the picture's steps are below the resolution of its arithmetic (for the window).
    bool stepsTooFine = false;
};

// The start of the picture (drawing colour 15, and a new picture, first row 0, filled with it),
// the job's rows with the key test after each, and the end. Finished: the picture is backed up and
// resumeRow is 0. Interrupted: Esc was read after a row (or ctx.abandoned was set); the picture is
// backed up and resumeRow is the next row. Any other key is dropped, one per row.
RenderResult renderRows(RenderContext& ctx, const RowJob& job);

}  // namespace ixoral
