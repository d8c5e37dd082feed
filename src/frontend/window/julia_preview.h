// The Julia set of the point under the pointer (the self-squared dragon of the lambda under it on
// Dragonland), in a corner of the window: the picture the cross-hair would lead to with the
// numeric type floating point, the colouring " Normal " and the picture's own limit (at most
// kPreviewMostIterations, so that it follows the pointer on the deepest views too), in its
// standard view and the default palette, computed by the renderers' own rules on a small grid
// (as ixoral-render --size gives it). It is drawn over the window only, never on the screen.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/worker_pool.h"
#include "frontend/poster/poster_picture.h"
#include "model/fractal_state.h"
#include "platform/machine/scanout.h"

namespace ixoral::window {

// The preview's grid: a fifth of the screen's columns and rows, the screen's shape.
inline constexpr int kPreviewColumns = 128;
inline constexpr int kPreviewRows = 70;
inline constexpr int16_t kPreviewMostIterations = 2000;

// The preview of the point under screen pixel (x, y) of the picture `state` describes; none
// when the picture is neither a Mandelbrot set nor Dragonland.
std::optional<poster::PosterPicture> previewOf(const FractalState& state, int x, int y);

// The same preview: the kind, the parameter and the limit agree.
bool samePreview(const poster::PosterPicture& a, const poster::PosterPicture& b);

// Computes previews on workers of its own.
class JuliaPreview {
  public:
    // The picture's pixels, kPreviewColumns x kPreviewRows.
    platform::RgbImage draw(const poster::PosterPicture& picture);

  private:
    std::unique_ptr<WorkerPool> workers_;
};

}  // namespace ixoral::window
