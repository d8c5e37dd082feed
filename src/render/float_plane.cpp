#include "render/float_plane.h"

#include "iterate/float_iteration.h"

namespace ixoral {

FloatPlane::FloatPlane(Grid grid, const FloatRow& job, const RowRange& range, double realStart,
                       double firstRowValue, double realStep, double imagStep, KeepFloatWalk keep)
    : job_(job), keep_(keep), realStart_(realStart), first_(range.first) {
    job_.columnStep = realStep;
    job_.sweepsParameter = grid == Grid::Parameter;
    job_.work = nullptr;
    double column = realStart;
    for (int x = 0; x < kPictureColumns; ++x) {
        column = walkAdd(column, realStep);
    }
    columnAfterRow_ = column;
    rows_[0] = firstRowValue;
    const int32_t count = range.first < range.limit ? range.limit - range.first : 0;
    for (int32_t i = 1; i <= count; ++i) {
        rows_[static_cast<size_t>(i)] = walkSub(rows_[static_cast<size_t>(i - 1)], imagStep);
    }
}

void FloatPlane::compute(int16_t y, PixelValues* out, IterationWork& work) const {
    FloatRow row = job_;
    row.work = &work;
    if (row.sweepsParameter) {
        row.paramReal = realStart_;
        row.paramImag = rowValueOf(y);
    } else {
        row.zReal = realStart_;
        row.zImag = rowValueOf(y);
    }
    std::array<FloatOrbit, kPictureColumns> orbits;
    iterateFloatRow(row, orbits);
    for (size_t x = 0; x < kPictureColumns; ++x) {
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
               [this](int16_t y, PixelValues* row, IterationWork& work) { compute(y, row, work); },
               [this](RenderContext& ctx, int16_t y) { finishRow(ctx, y); }};
    return job;
}

}  // namespace ixoral
