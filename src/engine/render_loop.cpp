#include "engine/render_loop.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

#include "draw/ega_row_plot.h"
#include "draw/ega_screen.h"
#include "engine/color_ahead.h"
#include "engine/worker_pool.h"
#include "platform/host/activity.h"
#include "platform/keyboard/keyboard.h"

namespace ixoral {
namespace {

using RowPixels = std::array<PixelValues, kPictureColumns>;

// One computed row as the program's thread takes it: the colours, decided ahead where the pixel's
// own values give them, and the values the pixels leave behind. When every colour was decided ahead
// nothing reads the render-time values between the pixels, and the row's values are committed at
// once (`summary`, all pixels folded); otherwise they are committed pixel by pixel before each
// colour.
struct ComputedRow {
    ComputedRow() {}  // leaves everything to the thread that computes the row

    std::array<PixelColor, kPictureColumns> colors;
    bool colorsAhead;  // no colour is left to the commit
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

void startPicture(RenderContext& ctx) {
    setDrawColor(ctx.screen, 15);
    if (firstRow(ctx.state) == 0) {
        fillRect(ctx.screen, 0, 0, kPictureColumns - 1, kPictureRows - 1);
    }
}

// Adds the iteration count in force, as for `pixels` pixels, to the running total.
void countIterations(RenderValues& values, uint64_t pixels) {
    values.iterationTotal += pixels * static_cast<uint64_t>(std::max<int16_t>(values.iterCount, 0));
}

// The key test after a row: true when Esc was read (the picture is then backed up and
// resumeRow set to the next row). Any other key is dropped, one per row.
bool escapeAfterRow(RenderContext& ctx, int16_t y) {
    platform::Keyboard& keyboard = ctx.keyboard;
    if (!keyboard.keyWaiting() || keyboard.readByte() != platform::kEscape) {
        return false;
    }
    backupScreenRect(ctx.screen, 0, 0, kPictureColumns - 1, kPictureRows - 1);
    ctx.state.resumeRow = static_cast<int16_t>(y + 1);
    return true;
}

// The end of a render that ran through its rows: back up, resumeRow 0.
RenderResult finishPicture(RenderContext& ctx) {
    backupScreenRect(ctx.screen, 0, 0, kPictureColumns - 1, kPictureRows - 1);
    ctx.state.resumeRow = 0;
    return RenderResult::Finished;
}

// The colours of a computed row's pixels as far as they are decided ahead, its values folded, its
// share of the iteration total.
void summariseRow(const Coloring& coloring, RowPixels& pixels, ComputedRow& row) {
    row.colorsAhead = true;
    row.iterations = 0;
    row.pixelsBeforeFirstCount = 0;
    const int16_t* count = nullptr;
    for (size_t x = 0; x < kPictureColumns; ++x) {
        PixelValues& values = pixels[x];
        const PixelColor color = colorAhead(coloring, values);
        if (values.writes & PixelValues::kIterCount) {
            count = &values.iterCount;
        }
        if (count == nullptr) {
            ++row.pixelsBeforeFirstCount;
        } else {
            row.iterations += static_cast<uint64_t>(std::max<int16_t>(*count, 0));
        }
        row.colors[x] = color;
        row.colorsAhead = row.colorsAhead && !color.isAtCommit();
        if (x == 0) {
            row.summary = values;
        } else {
            applyPixelValues(values, row.summary);
        }
    }
}

// The pixels' values are worked out in the computing thread's own buffer, which stays in its
// cache from row to row.
void computeRow(const RowJob& job, const Coloring& coloring, int16_t y, ComputedRow& row) {
    thread_local RowPixels pixels;
    pixels.fill(PixelValues{});
    row.work = IterationWork{};
    job.compute(y, pixels.data(), row.work);
    summariseRow(coloring, pixels, row);
    if (!row.colorsAhead) {
        ::new (&row.pixels) RowPixels(pixels);
    }
}

// Commits row y: the values, then the pixels. Colouring reads only ctx.render and the
// settings, plotting only changes the adapter, so all colours can be chosen before the first
// pixel is plotted; `drawn` receives them.
void commitRow(RenderContext& ctx, const ComputedRow& row, int16_t y, bool mirror,
               RowColors& drawn) {
    if (ctx.iterationWork != nullptr) {
        *ctx.iterationWork += row.work;
    }
    int16_t inForce = drawColorInForce(ctx.screen);
    if (row.colorsAhead) {
        countIterations(ctx.render, row.pixelsBeforeFirstCount);
        ctx.render.iterationTotal += row.iterations;
        applyPixelValues(row.summary, ctx.render);
        // Where no routine gives a colour, the colour in force stays.
        for (size_t x = 0; x < kPictureColumns; ++x) {
            inForce = row.colors[x].indexOr(inForce);
            drawn[x] = inForce;
        }
    } else {
        for (size_t x = 0; x < kPictureColumns; ++x) {
            applyPixelValues(row.pixels[x], ctx.render);
            countIterations(ctx.render, 1);
            inForce = drawnColor(ctx, row.colors[x], inForce);
            drawn[x] = inForce;
        }
    }
    plotPixelRow(ctx.screen, y, drawn, mirror);
}

// How many rows the workers may compute ahead of the row being committed.
int32_t rowWindow(const WorkerPool& pool, const RowRange& range) {
    // Many rows per thread keep the others busy while one thread is slow with its row (or
    // descheduled, on a machine shared with other programs) and the program's thread waits for
    // it: with all cores, the whole picture.
    const int32_t ahead = static_cast<int32_t>(pool.threadCount()) * 24;
    return std::clamp<int32_t>(range.limit - range.first, 1, std::max<int32_t>(ahead, 1));
}

}  // namespace

int16_t firstRow(const FractalState& state) {
    return std::max<int16_t>(state.resumeRow, 0);
}

RenderResult renderRows(RenderContext& ctx, const RowJob& job) {
    const RowRange& range = job.range;
    if (range.first >= range.limit) {
        startPicture(ctx);
        return finishPicture(ctx);
    }
    // The workers compute from the start: the picture's fill only concerns the adapter.
    WorkerPool& pool = ctx.workers;
    const int32_t window = rowWindow(pool, range);
    RowSlots<ComputedRow> rows(static_cast<size_t>(WorkerPool::slotsFor(window)));
    RowColors drawn;
    const Coloring coloring = coloringOf(ctx);
    WorkerPool::Run run(pool, range.first, range.limit, window,
                        [&job, &coloring, &rows](int32_t y, int32_t slot) {
                            computeRow(job, coloring, static_cast<int16_t>(y),
                                       rows.construct(static_cast<size_t>(slot)));
                        });
    startPicture(ctx);
    platform::Computing progress{0, range.limit, job.stepsTooFine};
    const platform::ActivityScope computing(ctx.activity, progress);
    for (int16_t y = range.first; y < range.limit; ++y) {
        progress.row = static_cast<int16_t>(y + 1);
        ctx.activity = progress;
        const ComputedRow& row = rows.at(static_cast<size_t>(run.await(y)));
        commitRow(ctx, row, y, range.mirror, drawn);
        run.release();
        job.finishRow(ctx, y);
        if (escapeAfterRow(ctx, y)) {
            return RenderResult::Interrupted;
        }
    }
    return finishPicture(ctx);
}

}  // namespace ixoral
