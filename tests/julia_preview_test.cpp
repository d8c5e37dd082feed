// The window's preview of the Julia set (or dragon) under the pointer is the picture ixoral-render
// computes for that point at the preview's size, pixel for pixel.
#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

#include "frontend/cli/poster_batch.h"
#include "frontend/cli/render_options.h"
#include "frontend/poster/poster_render.h"
#include "frontend/window/julia_preview.h"
#include "iterate/region_steps.h"

namespace ixoral::window {
namespace {

// Writes a double as the shortest text that parses back to exactly the same value, which is what
// std::to_chars does when given no precision. The parameter therefore survives the trip through
// the command line unrounded; std::to_string would keep only six decimals and move the point.
std::string shortest(double value) {
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    // std::to_chars writes no terminating zero, so the end of the text has to come from
    // result.ptr.
    return {text.data(), result.ptr};
}

// The pixels ixoral-render's picture of `args` has at the preview's size.
platform::RgbImage renderedPicture(std::vector<std::string> args) {
    args.insert(args.end(),
                {"--size", std::to_string(kPreviewColumns) + "x" + std::to_string(kPreviewRows),
                 "--png", "preview.png"});
    const cli::RenderArguments parsed = cli::parseRenderArguments(args);
    const poster::PictureOrRefusal picture = cli::posterPictureOf(parsed.request);
    // A fatal ASSERT needs a function returning void, so this check only records the failure, and
    // the return below keeps the empty optional from being dereferenced.
    EXPECT_TRUE(picture.picture.has_value()) << picture.refusal;
    platform::RgbImage image(kPreviewColumns, kPreviewRows);
    if (!picture.picture) {
        return image;
    }
    const poster::PosterGrid grid(*picture.picture, kPreviewColumns, kPreviewRows);
    const std::array<platform::Rgb, 16> colors = poster::paletteColors(*picture.picture);
    std::vector<uint8_t> row(kPreviewColumns);
    for (int y = 0; y < kPreviewRows; ++y) {
        // Fills the reused row with one palette index per column; each index must stay below 16,
        // the size of the colour table.
        grid.indexRow(y, row);
        for (int x = 0; x < kPreviewColumns; ++x) {
            const platform::Rgb& rgb = colors[row[static_cast<size_t>(x)]];
            // Pixels are packed three bytes each, row after row: x = 2 in row 1 starts at byte
            // (kPreviewColumns + 2) * 3.
            uint8_t* out = image.pixels.data() + (static_cast<size_t>(y) * kPreviewColumns + x) * 3;
            out[0] = rgb.r;
            out[1] = rgb.g;
            out[2] = rgb.b;
        }
    }
    return image;
}

TEST(JuliaPreview, IsThePictureIxoralRenderGivesForThePointUnderThePointer) {
    struct Case {
        int16_t kind;
        Region region;
        int x, y;
        int16_t iterations;
        const char* previewKind;
        const char* previewIterations;  // at most kPreviewMostIterations
    };
    // The second case asks for 9000 iterations in the state but 2000 on the command line, so it
    // covers the preview's cap; the 150 of the others passes unchanged.
    const Case cases[] = {
        {kind::kMandelbrot, mandelbrotMapView, 289, 157, 150, "julia", "150"},
        {kind::kMandelbrot, {-0.8, 0.3, 0.6}, 17, 301, 9000, "julia", "2000"},
        {kind::kDragonland, dragonlandMapView, 450, 130, 150, "dragon", "150"},
    };
    // One preview object draws all the cases, so a picture left from an earlier draw must not show
    // in a later one, even when the kind changes from julia to dragon.
    JuliaPreview preview;
    for (const Case& c : cases) {
        FractalState state;
        state.fractalType = c.kind;
        setRegion(state, c.region);
        const RegionSteps steps = computeSteps(c.kind, c.region.imagSide);
        state.realStep = steps.realStep;
        state.imagStep = steps.imagStep;
        state.maxIterations = c.iterations;
        const std::optional<poster::PosterPicture> picture = previewOf(state, c.x, c.y);
        ASSERT_TRUE(picture.has_value());
        // The real part grows to the right and the imaginary part falls down the screen: pointer
        // (17, 301) is 17 steps right of the start and 301 below it.
        const double real = state.realStart + c.x * state.realStep;
        const double imag = state.imagStart - c.y * state.imagStep;
        const platform::RgbImage shown = preview.draw(*picture);
        const platform::RgbImage rendered =
            renderedPicture({"--kind", c.previewKind, "--arith", "float", "--param", shortest(real),
                             shortest(imag), "--iters", c.previewIterations});
        // Comparing inside EXPECT_TRUE keeps a failure from printing both pixel arrays.
        EXPECT_TRUE(shown.pixels == rendered.pixels) << c.previewKind << " at " << c.x;
    }
    // Pictures without Julia sets have no preview.
    FractalState julia;
    julia.fractalType = kind::kJulia;
    EXPECT_FALSE(previewOf(julia, 10, 10).has_value());
}

}  // namespace
}  // namespace ixoral::window
