// One picture computed without a window: a freshly started program on a headless machine is
// given the answers its menus would collect, runs its own renderer and saves the screen file
// with its own writer.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/cli/render_options.h"

namespace ixoral::cli {

struct BatchResult {
    // Empty when the screen file (and the PNG, if asked for) were written.
    std::string error;
    // The computation alone, from the first row to the last.
    double seconds = 0.0;
    // The sum of the iteration counts of the computed pixels, and how many were computed (a
    // view with point symmetry computes half of them and mirrors the rest).
    uint64_t iterations = 0;
    uint64_t pixels = 0;
};

BatchResult renderBatch(const RenderRequest& request);

}  // namespace ixoral::cli
