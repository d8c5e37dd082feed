// The row loop that every renderer shares. Rows are computed ahead on the machine's worker
// pool and committed strictly in order on the program's thread: the values of each pixel are
// handed to app.render, coloured by colorFn and plotted (with the mirror pixel of a standard
// view), and after every row the keyboard is tested. What a render leaves behind (the picture,
// FractalState, app.render, resumeRow) is therefore exactly what a one-row-at-a-time run leaves.
//
// A row source describes one render:
//   using Pixel = ...;                                  what one pixel's computation yields,
//                                                       with its colour decided ahead (`colour`,
//                                                       see colour_ahead.h)
//   void compute(int16_t y, Pixel* row) const;          the 640 pixels of row y; runs on any
//                                                       thread and reads only the source itself
//   void commit(App&, const Pixel&) const;              hands one pixel's values to app.render
//   void finishRow(App&, int16_t y) const;              the running values after row y
#pragma once

#include <cstdint>
#include <vector>

#include "platform/worker_pool.h"
#include "shell/app.h"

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

// The region of a standard view, centred on the centre of point symmetry of its kind.
struct StandardView {
    double realStart;
    double imagStart;
    double imagSide;
};
inline constexpr StandardView kJuliaView{-2.0, 1.5, 3.0};
inline constexpr StandardView kDragonView{-0.4, 0.8, 1.6};

// The rows of the Mandelbrot set and Dragonland: all 350, no mirror.
RowRange fullRows(const FractalState& state);
// The rows of the Julia set and the dragon: with customRegion 0 the standard view replaces the
// region and only the upper half is computed, each pixel plotted at its point image as well.
RowRange symmetricRows(FractalState& state, const StandardView& view);

// The first row a render computes. resumeRow is kept as it is; a negative value (only a
// damaged file can bring one) counts as 0: nothing is finished.
int16_t firstRow(const FractalState& state);

// The start of every render: drawing colour 15, and a new picture (first row 0) filled with it.
void startPicture(App& app);

// The pixel's colour (decided ahead, or colorFn now), then plotPixel (x, y) and for a mirrored
// view also (639 - x, 349 - y).
void colorAndPlot(App& app, int16_t x, int16_t y, bool mirror, int16_t colourAhead);

// The key test after a row: true when Esc was read (the picture is then backed up and
// resumeRow set to the next row). Any other key is dropped, one per row.
bool escapeAfterRow(App& app, int16_t y);

// The end of a render that ran through its rows: back up, resumeRow 0, wait for Esc. Returns 1.
int16_t finishPicture(App& app);

// How many rows the workers may compute ahead of the row being committed.
int32_t rowWindow(const platform::WorkerPool& pool, const RowRange& range);

// The rows of `range`, the key tests and the end. Returns 1 (finished) or 2 (interrupted).
template <class Source>
int16_t renderRows(App& app, const Source& source, const RowRange& range) {
    using Pixel = typename Source::Pixel;
    if (range.first < range.limit) {
        platform::WorkerPool& pool = app.machine.workers();
        const int32_t window = rowWindow(pool, range);
        std::vector<Pixel> rows(static_cast<size_t>(window) * kPictureColumns);
        platform::WorkerPool::Run run(
            pool, range.first, range.limit, window, [&source, &rows](int32_t y, int32_t slot) {
                source.compute(static_cast<int16_t>(y),
                               rows.data() + static_cast<size_t>(slot) * kPictureColumns);
            });
        for (int16_t y = range.first; y < range.limit; ++y) {
            const Pixel* row = rows.data() + static_cast<size_t>(run.await(y)) * kPictureColumns;
            for (int16_t x = 0; x < kPictureColumns; ++x) {
                source.commit(app, row[x]);
                colorAndPlot(app, x, y, range.mirror, row[x].colour);
            }
            run.release();
            source.finishRow(app, y);
            if (escapeAfterRow(app, y)) {
                return 2;
            }
        }
    }
    return finishPicture(app);
}

}  // namespace ixoral
