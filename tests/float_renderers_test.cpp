// The floating-point renderers on the headless machine.
#include "render/float_renderers.h"

#include <gtest/gtest.h>

#include "iterate/float_iteration.h"
#include "platform/host/events.h"
#include "platform/keyboard/keyboard.h"
#include "support/reference_cases.h"
#include "support/render_case.h"

namespace ixoral {
namespace {

using testing::Arithmetic;
using testing::RenderCase;
using testing::RenderSetup;

using testing::dragon;
using testing::dragonlandMap;
using testing::julia;
using testing::mandelbrotMap;

struct Reference {
    const char* file;
    RenderCase c;
};

// Each picture as the flow that makes it leaves the state, rendered to the end, then compared
// with the independently computed screen file.
TEST(FloatRenderers, PicturesMatchTheReferenceFiles) {
    const Reference references[] = {
        {"mandel_map_float.kxt", mandelbrotMap()},
        {"dragland_map_float.kxt", dragonlandMap()},
        {"julia_float.kxt", julia(-0.75, 0.1, false)},
        {"julia_bin_float.kxt", julia(-0.75, 0.1, true)},
        {"rabbit_float.kxt", julia(-0.122, 0.745, false)},
        {"dragon_float.kxt", dragon()},
    };
    for (const Reference& r : references) {
        RenderSetup setup(r.c);
        setup.hm->escape();
        EXPECT_EQ(setup.render(), RenderResult::Finished) << r.file;
        testing::expectMatchesReference(setup, r.file);
    }
}

std::vector<uint8_t> rowsOf(const std::vector<uint8_t>& pixels, int first, int last) {
    return {pixels.begin() + first * 640, pixels.begin() + (last + 1) * 640};
}

RenderCase smallMandelbrot() {
    RenderCase c = mandelbrotMap();
    c.maxIterations = 60;
    return c;
}

// Esc read after row 99 stops with rows 0..99 drawn and the rest still colour 15, on the screen
// and in the shadow page. Continuing places row 100 by one multiplication and walks on from
// there: the rows that follow are those of a picture whose top row is that value.
TEST(FloatRenderers, InterruptedPictureContinuesFromTheRowPlacedByMultiplication) {
    RenderSetup whole(smallMandelbrot());
    whole.hm->escape();
    ASSERT_EQ(whole.render(), RenderResult::Finished);

    RenderSetup stopped(smallMandelbrot());
    stopped.escapeAfterRow(99);
    ASSERT_EQ(stopped.render(), RenderResult::Interrupted);
    EXPECT_EQ(stopped.app->state.resumeRow, 100);
    for (const auto& page : {stopped.visiblePixels(), stopped.shadowPixels()}) {
        EXPECT_EQ(rowsOf(page, 0, 99), rowsOf(whole.visiblePixels(), 0, 99));
        EXPECT_EQ(rowsOf(page, 100, 349), std::vector<uint8_t>(250 * 640, 15));
    }

    stopped.hm->onKeyTest = nullptr;
    stopped.hm->escape();
    ASSERT_EQ(stopped.render(), RenderResult::Finished);
    EXPECT_EQ(stopped.app->state.resumeRow, 0);
    EXPECT_EQ(rowsOf(stopped.visiblePixels(), 0, 99), rowsOf(whole.visiblePixels(), 0, 99));

    RenderCase shifted = smallMandelbrot();
    shifted.imagStart = firstRowValue(1.25, 100, stopped.app->state.imagStep);
    RenderSetup placed(shifted);
    placed.hm->escape();
    ASSERT_EQ(placed.render(), RenderResult::Finished);
    EXPECT_EQ(rowsOf(stopped.visiblePixels(), 100, 349), rowsOf(placed.visiblePixels(), 0, 249));
    double rowValue = shifted.imagStart;
    for (int y = 100; y < 350; ++y) {
        rowValue = walkSub(rowValue, stopped.app->state.imagStep);
    }
    EXPECT_EQ(stopped.app->state.paramImag, rowValue);
}

// Esc during the last row still interrupts: resumeRow 350, or 175 for a mirrored view. Going on
// from there computes no row, tests no key, and ends the picture.
TEST(FloatRenderers, EscapeInTheLastRowLeavesNothingToCompute) {
    struct Case {
        RenderCase c;
        int16_t rows;
    };
    RenderCase juliaView = julia(-0.75, 0.1, false);
    juliaView.maxIterations = 40;
    for (const Case& k : {Case{smallMandelbrot(), 350}, Case{juliaView, 175}}) {
        RenderSetup setup(k.c);
        setup.escapeAfterRow(k.rows - 1);
        ASSERT_EQ(setup.render(), RenderResult::Interrupted);
        EXPECT_EQ(setup.app->state.resumeRow, k.rows);
        const std::vector<uint8_t> picture = setup.visiblePixels();

        setup.hm->onKeyTest = nullptr;
        setup.hm->escape();
        const uint64_t keyTests = setup.hm->keyTests();
        EXPECT_EQ(setup.render(), RenderResult::Finished);
        EXPECT_EQ(setup.hm->keyTests(), keyTests);
        EXPECT_EQ(setup.app->state.resumeRow, 0);
        EXPECT_EQ(setup.visiblePixels(), picture);
        EXPECT_EQ(setup.shadowPixels(), picture);
    }
}

// The standard Julia view replaces the region, computes rows 0..174 and plots each pixel at its
// point image too; with customRegion 1 all 350 rows are computed from the region as given.
TEST(FloatRenderers, JuliaStandardViewIsMirroredAndACustomRegionIsNot) {
    RenderCase c = julia(-0.75, 0.1, false);
    c.maxIterations = 40;
    c.realStart = 7.0;
    c.imagStart = 7.0;
    c.imagSide = 7.0;
    RenderSetup standard(c);
    standard.hm->escape();
    ASSERT_EQ(standard.render(), RenderResult::Finished);
    EXPECT_EQ(standard.hm->keyTests(), 175u);
    EXPECT_EQ(standard.app->state.realStart, -2.0);
    EXPECT_EQ(standard.app->state.imagStart, 1.5);
    EXPECT_EQ(standard.app->state.imagSide, 3.0);
    for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x) {
            ASSERT_EQ(standard.hm->pixel(x, y), standard.hm->pixel(639 - x, 349 - y))
                << x << " " << y;
        }
    }

    c.customRegion = 1;
    c.realStart = -1.0;
    c.imagStart = 0.5;
    c.imagSide = 1.0;
    RenderSetup custom(c);
    custom.hm->escape();
    ASSERT_EQ(custom.render(), RenderResult::Finished);
    EXPECT_EQ(custom.hm->keyTests(), 350u);
    EXPECT_EQ(custom.app->state.realStart, -1.0);
    EXPECT_EQ(custom.app->state.imagSide, 1.0);
    EXPECT_NE(rowsOf(custom.visiblePixels(), 175, 349), std::vector<uint8_t>(175 * 640, 15));
    // This region is not centred on 0: without the mirror its picture is not point-symmetric.
    bool symmetric = true;
    for (int y = 0; y < 350 && symmetric; ++y) {
        for (int x = 0; x < 640 && symmetric; ++x) {
            symmetric = custom.hm->pixel(x, y) == custom.hm->pixel(639 - x, 349 - y);
        }
    }
    EXPECT_FALSE(symmetric);
}

// Keys other than Esc are read one per row and dropped; at the end only Esc leaves.
TEST(FloatRenderers, OtherKeysAreDroppedOnePerRow) {
    RenderSetup setup(smallMandelbrot());
    setup.hm->onKeyTest = [](headless::HeadlessMachine& hm) {
        if (hm.keyTests() == 1) {
            hm.machine().keyboard().pushText("ab\x1b");
        }
    };
    ASSERT_EQ(setup.render(), RenderResult::Interrupted);
    EXPECT_EQ(setup.app->state.resumeRow, 3);

    setup.hm->onKeyTest = nullptr;
    setup.hm->type("x\r ").escape();
    EXPECT_EQ(setup.render(), RenderResult::Finished);
    EXPECT_TRUE(setup.hm->scriptDone());
    EXPECT_TRUE(setup.hm->machine().keyboard().empty());
}

// Ctrl-C at a key test leaves the render at once: nothing is backed up and resumeRow keeps
// the value it had; the rows computed ahead are dropped and the next render runs normally.
TEST(FloatRenderers, BreakLeavesResumeRowAndShadowPageAlone) {
    RenderSetup setup(smallMandelbrot());
    setup.app->workers.setThreadCount(8);
    const std::vector<uint8_t> shadow = setup.shadowPixels();
    setup.hm->onKeyTest = [](headless::HeadlessMachine& hm) {
        if (hm.keyTests() == 20) {
            hm.machine().keyboard().pushBreak();
        }
    };
    EXPECT_THROW(setup.render(), platform::BreakEvent);
    EXPECT_EQ(setup.app->state.resumeRow, 0);
    EXPECT_EQ(setup.shadowPixels(), shadow);

    setup.hm->onKeyTest = nullptr;
    setup.hm->escape();
    EXPECT_EQ(setup.render(), RenderResult::Finished);
}

// resumeRow from a damaged file: a negative value counts as 0 (fill, every row), one at or
// beyond the row limit computes nothing and ends the picture.
TEST(FloatRenderers, ResumeRowOutsideTheRowsIsHandledSafely) {
    RenderSetup fresh(smallMandelbrot());
    fresh.hm->escape();
    ASSERT_EQ(fresh.render(), RenderResult::Finished);

    RenderSetup negative(smallMandelbrot());
    negative.app->state.resumeRow = -30000;
    negative.hm->escape();
    EXPECT_EQ(negative.render(), RenderResult::Finished);
    EXPECT_EQ(negative.app->state.resumeRow, 0);
    EXPECT_EQ(negative.hm->keyTests(), 350u);
    EXPECT_EQ(negative.visiblePixels(), fresh.visiblePixels());
    EXPECT_EQ(negative.app->state.paramImag, fresh.app->state.paramImag);

    for (const int16_t resume : {int16_t{350}, int16_t{32767}}) {
        RenderSetup beyond(smallMandelbrot());
        beyond.app->state.resumeRow = resume;
        beyond.hm->escape();
        EXPECT_EQ(beyond.render(), RenderResult::Finished);
        EXPECT_EQ(beyond.app->state.resumeRow, 0);
        EXPECT_EQ(beyond.hm->keyTests(), 0u);
        EXPECT_EQ(beyond.visiblePixels(), std::vector<uint8_t>(640 * 350, 0));
        EXPECT_EQ(beyond.app->state.paramImag,
                  firstRowValue(1.25, resume, beyond.app->state.imagStep));
    }
}

}  // namespace
}  // namespace ixoral
