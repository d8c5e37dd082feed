// The pixels of a picture spread over the worker pool in small square tiles: their cost varies a
// hundredfold across a deep picture, so many small items keep every thread busy to the end.
#pragma once

#include <atomic>
#include <functional>
#include <span>

#include "deep/deep_render.h"
#include "engine/worker_pool.h"

namespace ixoral::deep {

inline constexpr int kTileSide = 16;

// Computes pixel (x, y) into `pixel`; runs on any thread, for several pixels at once.
using PixelFn = std::function<void(int x, int y, DeepPixel& pixel)>;

// Told that the first `rows` rows of the grid are all in place.
using RowsDone = std::function<void(int rows)>;

// Every pixel of the W x H grid into out (row by row), the tiles taken in order on the calling
// thread: rowsDone(n), where given, once the first n rows are all there. With `cancel` set the
// remaining tiles are skipped (their pixels left as they were).
void computeTiles(int width, int height, std::span<DeepPixel> out, WorkerPool& pool,
                  const std::atomic<bool>* cancel, const PixelFn& pixelFn,
                  const RowsDone& rowsDone = {});

}  // namespace ixoral::deep
