// The pictures of the four kinds for the documentation, computed by the renderers on the
// headless machine. Each test checks its picture; with IXORAL_DOCS_DIR set it also writes it:
//   IXORAL_DOCS_DIR=docs ./build/ixoral_tests --gtest_filter='Docs*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/fractal_kind.h"
#include "support/render_case.h"

namespace ixoral {
namespace {

using testing::RenderCase;
using testing::RenderSetup;

// With IXORAL_DOCS_DIR unset or empty nothing is written and only the checks of the calling test
// count. An empty string from savePng means success.
void publish(const RenderSetup& setup, const std::string& name) {
    const char* dir = std::getenv("IXORAL_DOCS_DIR");
    if (dir != nullptr && *dir != '\0') {
        EXPECT_EQ(setup.hm->savePng((std::filesystem::path(dir) / name).string()), "");
    }
}

// realStart and imagStart give the upper left corner, side the height in the plane. The width
// comes out as 4/3 of the height: side 2.5 spans about 3.33 over the 640 columns.
RenderCase overviewMap(int16_t fractalType, double realStart, double imagStart, double side) {
    RenderCase c;
    c.fractalType = fractalType;
    c.realStart = realStart;
    c.imagStart = imagStart;
    c.imagSide = side;
    c.maxIterations = 500;
    c.customRegion = 1;
    c.overviewBounds = true;
    c.mapPalette = true;
    return c;
}

// The region stays at RenderCase's defaults, and expectPointSymmetric holds only while that region
// is centred on the set's point of symmetry.
RenderCase standardView(int16_t fractalType, double paramReal, double paramImag,
                        int16_t maxIterations) {
    RenderCase c;
    c.fractalType = fractalType;
    c.paramReal = paramReal;
    c.paramImag = paramImag;
    c.maxIterations = maxIterations;
    return c;
}

// The picture is finished and the point (re, im) lies inside the set (colour 0).
void expectInsideAt(const RenderSetup& setup, int x, int y) {
    EXPECT_EQ(setup.app->state.resumeRow, 0);
    EXPECT_EQ(setup.hm->pixel(x, y), 0);
}

// A half turn about the centre takes (x, y) to (639 - x, 349 - y), so (0, 0) pairs with (639,
// 349). Sampling every 7th row and 5th column compares 50 x 128 points, and ASSERT_EQ leaves this
// helper at the first mismatch.
void expectPointSymmetric(const RenderSetup& setup) {
    for (int y = 0; y < 350; y += 7) {
        for (int x = 0; x < 640; x += 5) {
            ASSERT_EQ(setup.hm->pixel(x, y), setup.hm->pixel(639 - x, 349 - y));
        }
    }
}

TEST(DocsImages, MandelbrotMap) {
    RenderSetup setup(overviewMap(kind::kMandelbrot, -2.25, 1.25, 2.5));
    setup.hm->escape();
    ASSERT_EQ(setup.render(), RenderResult::Finished);
    // Column 640 * 2.25 / 3.33 = 432, row 350 * 1.25 / 2.5 = 175.
    expectInsideAt(setup, 432, 175);  // c = 0
    publish(setup, "mandelbrot-map.png");
}

TEST(DocsImages, DragonlandMap) {
    RenderSetup setup(overviewMap(kind::kDragonland, -2.0, 2.25, 4.5));
    setup.hm->escape();
    ASSERT_EQ(setup.render(), RenderResult::Finished);
    // The width is 4.5 * 4/3 = 6, so the column is 640 * 2 / 6 = 213.3, cut to 213.
    expectInsideAt(setup, 213, 175);  // lambda = 0
    publish(setup, "dragonland-map.png");
}

TEST(DocsImages, JuliaSet) {
    RenderSetup setup(standardView(kind::kJulia, -0.75, 0.1, 200));
    setup.hm->escape();
    ASSERT_EQ(setup.render(), RenderResult::Finished);
    expectPointSymmetric(setup);
    publish(setup, "julia.png");
}

TEST(DocsImages, SelfSquaredDragon) {
    RenderSetup setup(standardView(kind::kDragon, 2.9, 0.4, 500));
    setup.hm->escape();
    ASSERT_EQ(setup.render(), RenderResult::Finished);
    expectPointSymmetric(setup);
    publish(setup, "dragon.png");
}

}  // namespace
}  // namespace ixoral
