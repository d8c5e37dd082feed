// The rows of a deep picture computed on their own: every band of rows of a grid is exactly
// those rows of the whole grid, and a deep picture on the screen no longer wanted stops at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "deep/deep_render.h"
#include "deep/view_record.h"
#include "draw/ega_screen.h"
#include "frontend/headless/headless_machine.h"
#include "program/app.h"
#include "render/deep_picture.h"
#include "render/deep_rows.h"
#include "render/render_picture.h"
#include "support/deep_locations.h"

namespace ixoral {
namespace {

using deep::DeepPixel;
using deep_check::Seed;

constexpr int kWidth = 48;
constexpr int kHeight = 37;

// The grid computed band by band, `band` rows at a time.
std::vector<DeepPixel> inBands(const DeepView& view, int band, WorkerPool& pool,
                               const deep::Reference& reference) {
    std::vector<DeepPixel> pixels(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; y += band) {
        const int rows = std::min(band, kHeight - y);
        computeDeepRows(view, kWidth, kHeight, y, rows,
                        std::span(pixels).subspan(static_cast<size_t>(y) * kWidth), pool,
                        reference);
    }
    return pixels;
}

struct Case {
    Seed seed;
    int sideExponent;  // double, long double and extended exponent differences
    int64_t limit;
};

TEST(DeepRows, BandsAreTheWholeGridsRows) {
    const Case cases[] = {
        {Seed::MisiurewiczI, 14, 1000}, {Seed::MisiurewiczI, 300, 2000},
        {Seed::JuliaBeta, 30, 3000},    {Seed::DragonlandI, 30, 1000},
        {Seed::DragonBeta, 100, 3000},  {Seed::MisiurewiczI, 5000, 500},
    };
    WorkerPool pool;
    for (const Case& c : cases) {
        const DeepView view = deep_check::makeView(c.seed, c.sideExponent, c.limit);
        SCOPED_TRACE(std::string(deep_check::seedName(c.seed)) + " side 1e-" +
                     std::to_string(c.sideExponent));
        std::vector<DeepPixel> whole(static_cast<size_t>(kWidth) * kHeight);
        deep::computePixels(view, kWidth, kHeight, whole, pool);
        const auto reference = deep::buildReference(view, kWidth, kHeight);
        for (const int band : {1, 7, 16, kHeight}) {
            SCOPED_TRACE(band);
            EXPECT_TRUE(inBands(view, band, pool, *reference) == whole);
        }
    }
}

TEST(DeepRows, RowsOutsideTheGridOrAReferenceThatDoesNotServeAreRefused) {
    WorkerPool pool;
    const DeepView view = deep_check::makeView(Seed::MisiurewiczI, 20, 100);
    const auto reference = deep::buildReference(view, kWidth, kHeight);
    std::vector<DeepPixel> pixels(static_cast<size_t>(kWidth) * kHeight);
    EXPECT_THROW(computeDeepRows(view, kWidth, kHeight, 30, 8, pixels, pool, *reference),
                 std::invalid_argument);
    EXPECT_THROW(computeDeepRows(view, kWidth, kHeight, -1, 2, pixels, pool, *reference),
                 std::invalid_argument);
    EXPECT_THROW(
        computeDeepRows(view, kWidth, kHeight, 0, 2, std::span(pixels).first(10), pool, *reference),
        std::invalid_argument);
    const DeepView other = deep_check::makeView(Seed::JuliaBeta, 20, 100);
    EXPECT_THROW(computeDeepRows(other, kWidth, kHeight, 0, 2, pixels, pool, *reference),
                 std::invalid_argument);
}

// A deep picture whose reference alone takes long (a million iterations of a point inside the
// set), abandoned: the render gives up before its first row, with nothing plotted.
TEST(DeepRows, AnAbandonedDeepPictureStopsBeforeItsRows) {
    headless::HeadlessMachine machine;
    App app(machine.machine());
    DeepView view;
    view.kind = FractalKind::Mandelbrot;
    view.centreRe = "-0.1";
    view.centreIm = "0.1";
    view.side = "1e-25";
    view.maxIterations = 1000000;
    app.deepView = view;
    setRecordOf(view, app.state);
    app.state.resumeRow = 0;
    const bool abandoned = true;
    app.renderContext.abandoned = &abandoned;
    enterGraphicsMode(app.screen, app.state.palette, 0);
    EXPECT_EQ(renderPicture(app.renderContext, app.state.fractalType), RenderResult::Interrupted);
    for (const int y : {0, 175, 349}) {
        EXPECT_EQ(machine.pixel(320, y), 15);
    }
}

}  // namespace
}  // namespace ixoral
