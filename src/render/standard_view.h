// The rows a renderer computes: all of them, or with a standard view the upper half, mirrored.
#pragma once

#include "engine/render_loop.h"
#include "model/fractal_state.h"

namespace ixoral {

// The region of a standard view, centred on the centre of point symmetry of its kind.
struct StandardView {
    double realStart;
    double imagStart;
    double imagSide;
};
inline constexpr StandardView kJuliaView{-2.0, 1.5, 3.0};
inline constexpr StandardView kDragonView{-0.4, 0.8, 1.6};

// The rows of the Mandelbrot set and Dragonland: all 350, no mirror.
RowRange fullRows(const FractalState& state);
// The rows of the Julia set and the dragon: with customRegion 0 the standard view replaces the
// region and only the upper half is computed, each pixel plotted at its point image as well.
RowRange symmetricRows(FractalState& state, const StandardView& view);

}  // namespace ixoral
