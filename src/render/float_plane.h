// The rows of a picture in floating point, as the row loop computes them. Every row walks the
// same column values from realStart, and the row values follow each other by one subtraction
// each, so both walks are laid out before the first row; the workers then only iterate.
#pragma once

#include <array>
#include <cstdint>

#include "engine/render_context.h"
#include "engine/render_loop.h"
#include "iterate/pixel_rows.h"

namespace ixoral {

// After a row, the column value past the last column and the value of the next row: a renderer
// keeps them where its kind keeps them.
using KeepFloatWalk = void (*)(RenderContext& ctx, double columnAfterRow, double nextRow);

class FloatPlane {
  public:
    // `job`: the step, the limit and the values the grid does not drive (z0 for the parameter
    // planes, the parameter for the others).
    FloatPlane(Grid grid, const FloatRow& job, const RowRange& range, double realStart,
               double firstRowValue, double realStep, double imagStep, KeepFloatWalk keep);

    // Columns [x0, x1) of row y, column x0 into out[0].
    void compute(int16_t y, int16_t x0, int16_t x1, PixelValues* out, IterationWork& work) const;

    void finishRow(RenderContext& ctx, int16_t y) const {
        keep_(ctx, columns_[kPictureColumns], rowValueOf(static_cast<int16_t>(y + 1)));
    }

    // The rows of `range` as the row loop takes them; the plane must outlive the render.
    RowJob job(const RowRange& range) const;

  private:
    double rowValueOf(int16_t y) const { return rows_[static_cast<size_t>(y - first_)]; }

    FloatRow job_;
    KeepFloatWalk keep_;
    int16_t first_;
    // The walk of the swept real value: column x's value, and past the last column.
    std::array<double, kPictureColumns + 1> columns_{};
    std::array<double, kPictureRows + 1> rows_{};
};

}  // namespace ixoral
