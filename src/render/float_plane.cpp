/*
 * Builds the column and row values of a floating-point picture once and iterates stretches of a
 * row from them. The constructor fills the tables; compute then runs a copy of the job over the
 * columns asked for and turns the orbits into pixel values. The row loop reaches compute and
 * finishRow through the callbacks that job returns.
 */
#include "render/float_plane.h"

#include "iterate/float_iteration.h"

namespace ixoral {

// The keep function must not be null, because finishRow calls it without a test.
FloatPlane::FloatPlane(Grid grid, const FloatRow& job, const RowRange& range, double realStart,
                       double firstRowValue, double realStep, double imagStep, KeepFloatWalk keep)
    : job_(job), keep_(keep), first_(range.first) {
    job_.columnStep = realStep;
    job_.sweepsParameter = grid == Grid::Parameter;
    job_.work = nullptr;
    columns_[0] = realStart;
    for (size_t x = 1; x < columns_.size(); ++x) {
        columns_[x] = walkAdd(columns_[x - 1], realStep);
    }
    rows_[0] = firstRowValue;
    // One entry more than the rows is filled: a range of 10 to 20 sets rows_[0] to rows_[10], so
    // the value after row 19 exists. An empty range sets rows_[0] alone.
    const int32_t count = range.first < range.limit ? range.limit - range.first : 0;
    for (int32_t i = 1; i <= count; ++i) {
        rows_[static_cast<size_t>(i)] = walkSub(rows_[static_cast<size_t>(i - 1)], imagStep);
    }
}

void FloatPlane::compute(int16_t y, int16_t x0, int16_t x1, PixelValues* out,
                         IterationWork& work) const {
    FloatRow row = job_;
    row.work = &work;
    // The walk goes on from column x0 as it would have from column 0.
    const double column = columns_[static_cast<size_t>(x0)];
    if (row.sweepsParameter) {
        row.paramReal = column;
        row.paramImag = rowValueOf(y);
    } else {
        row.zReal = column;
        row.zImag = rowValueOf(y);
    }
    // Sized for a full row, so x1 - x0 must not exceed kPictureColumns.
    std::array<FloatOrbit, kPictureColumns> orbits;
    const auto count = static_cast<size_t>(x1 - x0);
    iterateFloatRow(row, std::span(orbits.data(), count));
    for (size_t x = 0; x < count; ++x) {
        const FloatOrbit& orbit = orbits[x];
        PixelValues& values = out[x];
        values.iterCount = orbit.iterCount;
        values.zReal = orbit.zReal;
        values.zImag = orbit.zImag;
        values.modulusSq = orbit.modulusSq;
        values.writes = PixelValues::kIterCount | PixelValues::kFloatOrbit;
    }
}

RowJob FloatPlane::job(const RowRange& range) const {
    RowJob job{range,
               [this](int16_t y, int16_t x0, int16_t x1, PixelValues* out, IterationWork& work) {
                   compute(y, x0, x1, out, work);
               },
               [this](RenderContext& ctx, int16_t y) { finishRow(ctx, y); }};
    return job;
}

}  // namespace ixoral
