// The deep arithmetic's pixels against brute force in MPFR, on a block of a picture.
#pragma once

#include <cstdint>

#include "deep/deep_render.h"
#include "engine/worker_pool.h"

namespace ixoral::deep_check {

struct Agreement {
    int decided = 0;       // pixels whose two brute-force counts agree
    int undecided = 0;     // pixels whose brute-force counts differ with the precision
    int wrong = 0;         // decided pixels whose deep count differs
    int largestPatch = 0;  // the most wrong pixels joined side by side
    int64_t fewest = 0;    // the range of the decided counts
    int64_t most = 0;
    double deepSeconds = 0.0;
    double bruteSeconds = 0.0;
};

// The W x H picture of the view by computePixels, and the block of `block` x `block` pixels at
// its centre by brute force at the view's precision plus 64 and plus 128 bits.
Agreement compareBlock(const DeepView& view, int width, int height, int block, WorkerPool& pool);

}  // namespace ixoral::deep_check
