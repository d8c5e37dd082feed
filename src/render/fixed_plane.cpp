/*
 * Builds tables of column and row values for a fixed-point picture and iterates stretches of a row
 * from them. The constructor fills both tables, and job then hands compute and finishRow to the
 * row loop as callbacks on this object. Each compute call works on its own copy of the job, so the
 * tables and the stored job stay unchanged between calls.
 */
#include "render/fixed_plane.h"

#include <span>

#include "iterate/fixed_point.h"

namespace ixoral {

FixedPlane::FixedPlane(Grid grid, const FixedRow& job, const RowRange& range, int32_t rowStartReal,
                       int32_t firstRowImag, const FixedSteps& steps, KeepFixedWalk keep)
    : job_(job), keep_(keep), stepsTooFine_(steps.tooFine), first_(range.first) {
    job_.columnStep = steps.dRe;
    job_.sweepsParameter = grid == Grid::Parameter;
    job_.work = nullptr;
    columns_[0] = rowStartReal;
    for (size_t x = 1; x < columns_.size(); ++x) {
        columns_[x] = fixed::add(columns_[x - 1], steps.dRe);
    }
    rows_[0] = firstRowImag;
    // An empty or reversed range gives 0, and only rows_[0] is set. Rows 10 to 19 give 10, filling
    // rows_[0] to rows_[10]; the extra entry is the next row that finishRow reads after row 19.
    const int32_t count = range.first < range.limit ? range.limit - range.first : 0;
    for (int32_t i = 1; i <= count; ++i) {
        rows_[static_cast<size_t>(i)] = fixed::sub(rows_[static_cast<size_t>(i - 1)], steps.dIm);
    }
}

void FixedPlane::compute(int16_t y, int16_t x0, int16_t x1, PixelValues* out,
                         IterationWork& work) const {
    FixedRow row = job_;
    // The stored job keeps a null work pointer, so the caller's work must be set before iterating.
    row.work = &work;
    const int32_t rowValue = rowValueOf(y);
    const int32_t column = columns_[static_cast<size_t>(x0)];
    if (row.sweepsParameter) {
        row.first.paramRealFixed = column;
        row.first.paramImagFixed = rowValue;
    } else {
        row.first.zRealFixed = column;
        row.first.zImagFixed = rowValue;
    }
    const std::span<PixelValues> results(out, static_cast<size_t>(x1 - x0));
    iterateFixedRow(row, results);
    for (size_t i = 0; i < results.size(); ++i) {
        PixelValues& result = results[i];
        // The renderer fills the start value before each call; what the routine does not
        // overwrite stays from that.
        if ((result.writes & PixelValues::kZRealFixed) == 0) {
            // A start-plane pixel gets its own column value back, a parameter-plane pixel the
            // common z0.
            result.zRealFixed =
                row.sweepsParameter ? job_.first.zRealFixed : columns_[static_cast<size_t>(x0) + i];
        }
        if ((result.writes & PixelValues::kZImagFixed) == 0) {
            result.zImagFixed = row.sweepsParameter ? job_.first.zImagFixed : rowValue;
        }
        // Both flags are set because the slots now hold values whichever kernel ran.
        result.writes |= PixelValues::kZRealFixed | PixelValues::kZImagFixed;
    }
}

RowJob FixedPlane::job(const RowRange& range) const {
    RowJob job{range,
               [this](int16_t y, int16_t x0, int16_t x1, PixelValues* out, IterationWork& work) {
                   compute(y, x0, x1, out, work);
               },
               [this](RenderContext& ctx, int16_t y) { finishRow(ctx, y); }};
    job.stepsTooFine = stepsTooFine_;
    return job;
}

}  // namespace ixoral
