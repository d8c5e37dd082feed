// The rows a renderer computes: all of them, or with a standard view the upper half, mirrored.
#pragma once

#include "engine/render_loop.h"
#include "model/fractal_kind.h"

namespace ixoral {

// The rows of the Mandelbrot set and Dragonland: all 350, no mirror.
RowRange fullRows(const FractalState& state);
// The rows of the Julia set and the dragon: with customRegion 0 the standard view replaces the
// region and only the upper half is computed, each pixel plotted at its point image as well.
RowRange symmetricRows(FractalState& state, const Region& view);

}  // namespace ixoral
