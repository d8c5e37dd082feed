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

// The rows computed last keep every thread busy to the end when each is split into parts of
// columns: in a standard view they are the dearest ones (the picture's centre is its last row).
constexpr int16_t kTailParts = 4;
constexpr int16_t kPartColumns = kPictureColumns / kTailParts;

// The columns of one work item.
struct Item {
    int16_t y;
    int16_t x0;
    int16_t x1;
};

// A run's work items, in order: its rows whole, then its last `tailRows` rows in kTailParts
// parts each.
class ItemLayout {
  public:
    ItemLayout(const RowRange& range, int32_t tailRows)
        : first_(range.first),
          rows_(range.limit - range.first),
          wholeRows_(rows_ - std::clamp<int32_t>(tailRows, 0, rows_)) {}

    int32_t count() const { return wholeRows_ + (rows_ - wholeRows_) * kTailParts; }
    // One past the last item of row y.
    int32_t endOf(int16_t y) const {
        const int32_t row = y - first_ + 1;
        return row <= wholeRows_ ? row : wholeRows_ + (row - wholeRows_) * kTailParts;
    }
    Item at(int32_t item) const {
        if (item < wholeRows_) {
            return {static_cast<int16_t>(first_ + item), 0, kPictureColumns};
        }
        const int32_t tail = item - wholeRows_;
        const auto part = static_cast<int16_t>(tail % kTailParts);
        return {static_cast<int16_t>(first_ + wholeRows_ + tail / kTailParts),
                static_cast<int16_t>(part * kPartColumns),
                static_cast<int16_t>((part + 1) * kPartColumns)};
    }

  private:
    int16_t first_;
    int32_t rows_;
    int32_t wholeRows_;
};

// One computed item as the program's thread takes it: the colours, decided ahead where the pixel's
// own values give them, and the values the pixels leave behind. When every colour was decided ahead
// nothing reads the render-time values between the pixels, and the item's values are committed at
// once (`summary`, all pixels folded); otherwise they are committed pixel by pixel before each
// colour.
struct ComputedItem {
    ComputedItem() {}  // leaves everything to the thread that computes the item

    Item columns;
    std::array<PixelColor, kPictureColumns> colors;
    bool colorsAhead;  // no colour is left to the commit
    PixelValues summary;
    // The item's share of iterationTotal: the counts known on the worker, and the pixels before
    // the item's first count, which count what the item starts with.
    uint64_t iterations;
    uint64_t pixelsBeforeFirstCount;
    // What the item's iteration passes were (for RenderContext::iterationWork).
    IterationWork work;
    // The pixels' values, there only when the colours were not all decided ahead (otherwise not
    // even initialised: writing them would move a row's worth of cache lines between the cores
    // for nothing).
    union {
        RowPixels pixels;
    };

    size_t size() const { return static_cast<size_t>(columns.x1 - columns.x0); }
};

// The slots of a render's items. Each item is constructed by the worker that computes into its
// slot, so the program's thread neither clears nor touches the memory before it is computed.
template <class Computed>
class ItemSlots {
  public:
    static_assert(std::is_trivially_destructible_v<Computed>);

    explicit ItemSlots(size_t count) : storage_(new std::byte[count * sizeof(Computed)]) {}

    Computed& construct(size_t slot) { return *::new (address(slot)) Computed; }
    const Computed& at(size_t slot) const {
        return *std::launder(reinterpret_cast<const Computed*>(address(slot)));
    }

  private:
    void* address(size_t slot) const { return storage_.get() + slot * sizeof(Computed); }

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

// The key test after a row: true when Esc was read, or the picture is no longer wanted (the
// picture is then backed up and resumeRow set to the next row). Any other key is dropped, one
// per row.
bool escapeAfterRow(RenderContext& ctx, int16_t y) {
    platform::Keyboard& keyboard = ctx.keyboard;
    const bool escape = keyboard.keyWaiting() && keyboard.readByte() == platform::kEscape;
    if (!escape && (ctx.abandoned == nullptr || !*ctx.abandoned)) {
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

// The colours of a computed item's pixels as far as they are decided ahead, its values folded, its
// share of the iteration total.
void summarise(const Coloring& coloring, RowPixels& pixels, ComputedItem& item) {
    item.colorsAhead = true;
    item.iterations = 0;
    item.pixelsBeforeFirstCount = 0;
    const int16_t* count = nullptr;
    for (size_t x = 0; x < item.size(); ++x) {
        PixelValues& values = pixels[x];
        const PixelColor color = colorAhead(coloring, values);
        if (values.writes & PixelValues::kIterCount) {
            count = &values.iterCount;
        }
        if (count == nullptr) {
            ++item.pixelsBeforeFirstCount;
        } else {
            item.iterations += static_cast<uint64_t>(std::max<int16_t>(*count, 0));
        }
        item.colors[x] = color;
        item.colorsAhead = item.colorsAhead && !color.isAtCommit();
        if (x == 0) {
            item.summary = values;
        } else {
            applyPixelValues(values, item.summary);
        }
    }
}

// The pixels' values are worked out in the computing thread's own buffer, which stays in its
// cache from item to item.
void computeItem(const RowJob& job, const Coloring& coloring, const Item& columns,
                 ComputedItem& item) {
    thread_local RowPixels pixels;
    item.columns = columns;
    std::fill_n(pixels.begin(), item.size(), PixelValues{});
    item.work = IterationWork{};
    job.compute(columns.y, columns.x0, columns.x1, pixels.data(), item.work);
    summarise(coloring, pixels, item);
    if (!item.colorsAhead) {
        ::new (&item.pixels) RowPixels(pixels);
    }
}

// Commits an item: the values, then the colours of its columns into `drawn`, from the colour in
// force `inForce`; returns the colour in force after it. Colouring reads only ctx.render and the
// settings, plotting only changes the adapter, so all colours of a row can be chosen before its
// first pixel is plotted.
int16_t commitItem(RenderContext& ctx, const ComputedItem& item, int16_t inForce,
                   RowColors& drawn) {
    if (ctx.iterationWork != nullptr) {
        *ctx.iterationWork += item.work;
    }
    const auto x0 = static_cast<size_t>(item.columns.x0);
    if (item.colorsAhead) {
        countIterations(ctx.render, item.pixelsBeforeFirstCount);
        ctx.render.iterationTotal += item.iterations;
        applyPixelValues(item.summary, ctx.render);
        // Where no routine gives a colour, the colour in force stays.
        for (size_t x = 0; x < item.size(); ++x) {
            inForce = item.colors[x].indexOr(inForce);
            drawn[x0 + x] = inForce;
        }
    } else {
        for (size_t x = 0; x < item.size(); ++x) {
            applyPixelValues(item.pixels[x], ctx.render);
            countIterations(ctx.render, 1);
            inForce = drawnColor(ctx, item.colors[x], inForce);
            drawn[x0 + x] = inForce;
        }
    }
    return inForce;
}

// How many items the workers may compute ahead of the item being committed.
int32_t itemWindow(const WorkerPool& pool, int32_t items, int32_t tailRows) {
    // Many rows per thread keep the others busy while one thread is slow with its row (or
    // descheduled, on a machine shared with other programs) and the program's thread waits for
    // it: with all cores, the whole picture.
    const int32_t ahead =
        static_cast<int32_t>(pool.threadCount()) * 24 + tailRows * (kTailParts - 1);
    return std::clamp<int32_t>(items, 1, std::max<int32_t>(ahead, 1));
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
    // The workers compute from the start: the picture's fill only concerns the adapter. With a
    // single thread nothing is split.
    WorkerPool& pool = ctx.workers;
    const int32_t tailRows = pool.threadCount() > 1 ? static_cast<int32_t>(pool.threadCount()) : 0;
    const ItemLayout layout(range, tailRows);
    const int32_t window = itemWindow(pool, layout.count(), tailRows);
    ItemSlots<ComputedItem> items(static_cast<size_t>(WorkerPool::slotsFor(window)));
    RowColors drawn;
    const Coloring coloring = coloringOf(ctx);
    WorkerPool::Run run(pool, 0, layout.count(), window,
                        [&job, &coloring, &layout, &items](int32_t item, int32_t slot) {
                            computeItem(job, coloring, layout.at(item),
                                        items.construct(static_cast<size_t>(slot)));
                        });
    startPicture(ctx);
    platform::Computing progress{0, range.limit, job.stepsTooFine};
    const platform::ActivityScope computing(ctx.activity, progress);
    int32_t item = 0;
    for (int16_t y = range.first; y < range.limit; ++y) {
        progress.row = static_cast<int16_t>(y + 1);
        ctx.activity = progress;
        int16_t inForce = drawColorInForce(ctx.screen);
        for (const int32_t end = layout.endOf(y); item < end; ++item) {
            inForce =
                commitItem(ctx, items.at(static_cast<size_t>(run.await(item))), inForce, drawn);
            run.release();
        }
        plotPixelRow(ctx.screen, y, drawn, range.mirror);
        job.finishRow(ctx, y);
        if (escapeAfterRow(ctx, y)) {
            return RenderResult::Interrupted;
        }
    }
    return finishPicture(ctx);
}

}  // namespace ixoral
