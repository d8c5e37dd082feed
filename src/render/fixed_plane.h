// The rows of a picture in fixed point, as the row loop computes them. The coordinates of every
// pixel are laid out before the first row: accumulating dRe and dIm modulo 2^32 is the same walk
// that the scan makes pixel by pixel. The workers then only iterate.
#pragma once

#include <array>
#include <cstdint>

#include "engine/render_context.h"
#include "engine/render_loop.h"
#include "iterate/pixel_rows.h"

namespace ixoral {

// The steps of a picture in fixed point, and whether either step is below 2^-24, the
// resolution of 8.24 fixed point (the picture then shows another region than the one asked for,
// or one flat colour).
struct FixedSteps {
    int32_t dRe;
    int32_t dIm;
    bool tooFine;
};

// After a row, the running real past the last column and the value of the next row: a renderer
// keeps them where its kind keeps them.
using KeepFixedWalk = void (*)(RenderContext& ctx, int32_t columnAfterRow, int32_t nextRow);

class FixedPlane {
  public:
    // `job`: the routine, the limit and the inputs the grid does not drive. `keep` may be null.
    FixedPlane(Grid grid, const FixedRow& job, const RowRange& range, int32_t rowStartReal,
               int32_t firstRowImag, const FixedSteps& steps, KeepFixedWalk keep);

    // The row value before the first row: where the scan starts.
    int32_t firstRowValue() const { return rows_[0]; }
    bool stepsTooFine() const { return stepsTooFine_; }

    // Columns [x0, x1) of row y, column x0 into out[0].
    void compute(int16_t y, int16_t x0, int16_t x1, PixelValues* out, IterationWork& work) const;

    void finishRow(RenderContext& ctx, int16_t y) const {
        if (keep_ != nullptr) {
            keep_(ctx, columns_[kPictureColumns], rowValueOf(static_cast<int16_t>(y + 1)));
        }
    }

    // The rows of `range` as the row loop takes them; the plane must outlive the render.
    RowJob job(const RowRange& range) const;

  private:
    int32_t rowValueOf(int16_t y) const { return rows_[static_cast<size_t>(y - first_)]; }

    FixedRow job_;
    KeepFixedWalk keep_;
    bool stepsTooFine_;
    int16_t first_;
    std::array<int32_t, kPictureColumns + 1> columns_{};
    std::array<int32_t, kPictureRows + 1> rows_{};
};

}  // namespace ixoral
