// The pixels of some rows of a deep picture's grid, each exactly the pixel the whole grid has:
// what lets a deep picture be computed, interrupted and completed row by row.
#pragma once

#include <atomic>
#include <functional>
#include <span>

#include "deep/deep_render.h"
#include "engine/worker_pool.h"

namespace ixoral {

// The pixels of rows firstRow .. firstRow + rows - 1 of the width x height grid of `view`, row by
// row into out (width x rows entries), spread over the pool's threads: exactly what
// deep::computePixels gives for those rows with the same reference. rowsDone(n), when given, is
// called (on the calling thread) each time the first n of the rows are all there. With `cancel`
// set the call returns early and `out` is incomplete. Throws std::invalid_argument when `reference`
// does not serve the view or the rows are not the grid's.
void computeDeepRows(const DeepView& view, int width, int height, int firstRow, int rows,
                     std::span<deep::DeepPixel> out, WorkerPool& pool,
                     const deep::Reference& reference, const std::atomic<bool>* cancel = nullptr,
                     const std::function<void(int rows)>& rowsDone = nullptr);

}  // namespace ixoral
