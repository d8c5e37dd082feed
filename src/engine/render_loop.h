// The row loop that every renderer shares. Rows are computed ahead on the program's worker
// pool and committed strictly in order on the program's thread: the values of each pixel are
// handed to ctx.render, coloured by colorFn and plotted (with the mirror pixel of a standard
// view), and after every row the keyboard is tested. What a render leaves behind (the picture,
// FractalState, ctx.render, resumeRow) is therefore exactly what a one-row-at-a-time run leaves.
// A render describes itself to the loop as a RowSource (below).
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

#include "draw/ega_row_plot.h"
#include "engine/color_ahead.h"
#include "engine/render_context.h"
#include "engine/worker_pool.h"
#include "iterate/iteration_work.h"
#include "iterate/pixel_values.h"
#include "platform/host/activity.h"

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

// What the row loop needs of one render:
//   compute(y, row, work)  the values of the 640 pixels of row y, and the work of its iteration
//                          passes; runs on any thread and reads only the source itself
//   finishRow(ctx, y)      the running values after row y that are no pixel's own
//   stepsTooFine()         optional: whether the picture's steps are below the resolution of its
//                          arithmetic, for the window's status
template <class Source>
concept RowSource = requires(const Source& source, int16_t y, PixelValues* row, IterationWork& work,
                             RenderContext& ctx) {
    source.compute(y, row, work);
    source.finishRow(ctx, y);
};

// The start of every render: drawing colour 15, and a new picture (first row 0) filled with it.
void startPicture(RenderContext& ctx);

// Adds the iteration count in force, as for `pixels` pixels, to the running total.
void countIterations(RenderValues& values, uint64_t pixels);

// The key test after a row: true when Esc was read (the picture is then backed up and
// resumeRow set to the next row). Any other key is dropped, one per row.
bool escapeAfterRow(RenderContext& ctx, int16_t y);

// The end of a render that ran through its rows: back up, resumeRow 0, wait for Esc. Returns 1.
int16_t finishPicture(RenderContext& ctx);

// How many rows the workers may compute ahead of the row being committed.
int32_t rowWindow(const WorkerPool& pool, const RowRange& range);

using RowPixels = std::array<PixelValues, kPictureColumns>;

// One computed row as the program's thread takes it: the colours, decided ahead where the pixel's
// own values give them, and the values the pixels leave behind. When every colour was decided ahead
// nothing reads the render-time values between the pixels, and the row's values are committed at
// once (`summary`, all pixels folded); otherwise they are committed pixel by pixel before each
// colour.
struct ComputedRow {
    ComputedRow() {}  // leaves everything to the thread that computes the row

    RowColors colors;
    bool colorsAhead;
    bool everyPixelColored;  // no marker at all: the colours are setDrawColor's arguments
    PixelValues summary;
    // The row's share of iterationTotal: the counts known on the worker, and the pixels before
    // the row's first count, which count what the row starts with.
    uint64_t iterations;
    uint64_t pixelsBeforeFirstCount;
    // What the row's iteration passes were (for RenderContext::iterationWork).
    IterationWork work;
    // The pixels' values, there only when the colours were not all decided ahead (otherwise not
    // even initialised: writing them would move a row's worth of cache lines between the cores
    // for nothing).
    union {
        RowPixels pixels;
    };
};

// The slots of a render's rows. Each row is constructed by the worker that computes into its
// slot, so the program's thread neither clears nor touches the memory before it is computed.
template <class Row>
class RowSlots {
  public:
    static_assert(std::is_trivially_destructible_v<Row>);

    explicit RowSlots(size_t count) : storage_(new std::byte[count * sizeof(Row)]) {}

    Row& construct(size_t slot) { return *::new (address(slot)) Row; }
    const Row& at(size_t slot) const {
        return *std::launder(reinterpret_cast<const Row*>(address(slot)));
    }

  private:
    void* address(size_t slot) const { return storage_.get() + slot * sizeof(Row); }

    std::unique_ptr<std::byte[]> storage_;
};

// The colours of a computed row's pixels as far as they are decided ahead, its values folded, its
// share of the iteration total.
void summariseRow(const Coloring& coloring, RowPixels& pixels, ComputedRow& row);

// The pixels' values are worked out in the computing thread's own buffer, which stays in its
// cache from row to row.
template <RowSource Source>
void computeRow(const Source& source, const Coloring& coloring, int16_t y, ComputedRow& row) {
    thread_local RowPixels pixels;
    pixels.fill(PixelValues{});
    row.work = IterationWork{};
    source.compute(y, pixels.data(), row.work);
    summariseRow(coloring, pixels, row);
    if (!row.colorsAhead) {
        ::new (&row.pixels) RowPixels(pixels);
    }
}

// Commits row y: the values, then the pixels. Colouring reads only ctx.render and the
// settings, plotting only changes the adapter, so all colours can be chosen before the first
// pixel is plotted; `drawn` receives them.
void commitRow(RenderContext& ctx, const ComputedRow& row, int16_t y, bool mirror,
               RowColors& drawn);

// The start of the picture, the rows of `range`, the key tests and the end. Returns 1
// (finished) or 2 (interrupted). The workers compute from the start: the picture's fill only
// concerns the adapter.
template <RowSource Source>
int16_t renderRows(RenderContext& ctx, const Source& source, const RowRange& range) {
    if (range.first >= range.limit) {
        startPicture(ctx);
    } else {
        WorkerPool& pool = ctx.workers;
        const int32_t window = rowWindow(pool, range);
        RowSlots<ComputedRow> rows(static_cast<size_t>(WorkerPool::slotsFor(window)));
        RowColors drawn;
        const Coloring coloring = coloringOf(ctx);
        WorkerPool::Run run(pool, range.first, range.limit, window,
                            [&source, &coloring, &rows](int32_t y, int32_t slot) {
                                computeRow(source, coloring, static_cast<int16_t>(y),
                                           rows.construct(static_cast<size_t>(slot)));
                            });
        startPicture(ctx);
        platform::Computing progress{0, range.limit, false};
        if constexpr (requires { source.stepsTooFine(); }) {
            progress.stepsTooFine = source.stepsTooFine();
        }
        const platform::ActivityScope computing(ctx.activity, progress);
        for (int16_t y = range.first; y < range.limit; ++y) {
            progress.row = static_cast<int16_t>(y + 1);
            ctx.activity = progress;
            const ComputedRow& row = rows.at(static_cast<size_t>(run.await(y)));
            commitRow(ctx, row, y, range.mirror, drawn);
            run.release();
            source.finishRow(ctx, y);
            if (escapeAfterRow(ctx, y)) {
                return 2;
            }
        }
    }
    return finishPicture(ctx);
}

}  // namespace ixoral
