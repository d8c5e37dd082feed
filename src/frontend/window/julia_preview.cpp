/*
 * Turns a point of a parameter-plane picture into the description of its Julia or dragon picture,
 * and renders such a description to RGB pixels on a small grid. previewOf fixes everything but the
 * parameter, the kind and the colouring, so samePreview can tell from a few fields whether a drawn
 * image still serves.
 */
#include "frontend/window/julia_preview.h"

#include <algorithm>

#include "draw/ega_screen.h"
#include "frontend/poster/poster_render.h"
#include "model/routine_selection.h"

namespace ixoral::window {

std::optional<poster::PosterPicture> previewOf(const FractalState& state, int x, int y) {
    if (!isParameterPlane(state.fractalType)) {
        return std::nullopt;
    }
    // The point as the cross-hair takes it.
    poster::PosterPicture picture;
    // isParameterPlane has let through only the two parameter planes, so whatever is not
    // Mandelbrot is taken as Dragonland.
    picture.fractalType = state.fractalType == kind::kMandelbrot ? kind::kJulia : kind::kDragon;
    picture.customRegion = 0;
    picture.paramReal = state.realStart + x * state.realStep;
    // Rows count downwards while the imaginary part grows upwards, hence the minus: with a step of
    // 0.01, row 10 lies 0.1 below imagStart.
    picture.paramImag = state.imagStart - y * state.imagStep;
    const ColorFn colorFn =
        picture.fractalType == kind::kJulia ? juliaColoring(false, true) : interiorColoring(true);
    // A limit of 5000 becomes 2000; one of 500 stays.
    picture.coloring =
        Coloring{colorFn, std::min(state.maxIterations, kPreviewMostIterations), state.colorBounds};
    picture.useFloat = true;
    for (size_t i = 0; i < picture.palette.size(); ++i) {
        picture.palette[i] = static_cast<uint8_t>(defaultPalette[i]);
    }
    return picture;
}

bool samePreview(const poster::PosterPicture& a, const poster::PosterPicture& b) {
    return a.fractalType == b.fractalType && a.paramReal == b.paramReal &&
           a.paramImag == b.paramImag && a.coloring.maxIterations == b.coloring.maxIterations;
}

platform::RgbImage JuliaPreview::draw(const poster::PosterPicture& picture) {
    // The pool is made at the first draw and kept for later ones.
    if (!workers_) {
        workers_ = std::make_unique<WorkerPool>();
    }
    platform::RgbImage image(kPreviewColumns, kPreviewRows);
    const std::array<platform::Rgb, 16> colors = poster::paletteColors(picture);
    poster::PosterRun run;
    run.size = {kPreviewColumns, kPreviewRows};
    // With run.samples left at 1, each row holds one palette index per pixel.
    poster::streamPoster(picture, run, *workers_, [&](int32_t y, std::span<const uint8_t> row) {
        uint8_t* out = image.pixels.data() + static_cast<size_t>(y) * kPreviewColumns * 3;
        for (const uint8_t index : row) {
            const platform::Rgb& rgb = colors[index & 15];
            *out++ = rgb.r;
            *out++ = rgb.g;
            *out++ = rgb.b;
        }
        return true;
    });
    return image;
}

}  // namespace ixoral::window
