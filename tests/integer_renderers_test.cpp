// The integer renderers on the headless machine.
#include "render/integer_renderers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

RenderCase with(RenderCase c, Arithmetic a) {
    c.arithmetic = a;
    return c;
}

struct Reference {
    const char* file;
    RenderCase c;
};

// Each picture as the flow that makes it leaves the state, rendered to the end with the 32-bit
// and the 16-bit routines, then compared with the independently computed screen file.
TEST(IntegerRenderers, PicturesMatchTheReferenceFiles) {
    const Arithmetic i32 = Arithmetic::Int32;
    const Arithmetic i16 = Arithmetic::Int16;
    const Reference references[] = {
        {"mandel_map_int32.kxt", with(mandelbrotMap(), i32)},
        {"mandel_map_int16.kxt", with(mandelbrotMap(), i16)},
        {"dragland_map_int32.kxt", with(dragonlandMap(), i32)},
        {"dragland_map_int16.kxt", with(dragonlandMap(), i16)},
        {"julia_int32.kxt", with(julia(-0.75, 0.1, false), i32)},
        {"julia_int16.kxt", with(julia(-0.75, 0.1, false), i16)},
        {"rabbit_bin_int32.kxt", with(julia(-0.122, 0.745, true), i32)},
        {"rabbit_bin_int16.kxt", with(julia(-0.122, 0.745, true), i16)},
        {"dragon_int32.kxt", with(dragon(), i32)},
        {"dragon_int16.kxt", with(dragon(), i16)},
    };
    for (const Reference& r : references) {
        RenderSetup setup(r.c);
        setup.hm->escape();
        EXPECT_EQ(setup.render(), RenderResult::Finished) << r.file;
        testing::expectMatchesReference(setup, r.file);
    }
}

// The typed overview region at 300 iterations, stopped after row 99 and completed: both
// stages match their reference files, and the completed picture is the uninterrupted one.
TEST(IntegerRenderers, InterruptedPictureCompletesExactlyAsOneRun) {
    RenderCase c = with(mandelbrotMap(), Arithmetic::Int32);
    c.maxIterations = 300;
    c.mapPalette = false;

    RenderSetup stopped(c);
    stopped.escapeAfterRow(99);
    ASSERT_EQ(stopped.render(), RenderResult::Interrupted);
    testing::expectMatchesReference(stopped, "mandel_stop100_int32.kxt");

    stopped.hm->onKeyTest = nullptr;
    stopped.hm->escape();
    ASSERT_EQ(stopped.render(), RenderResult::Finished);
    testing::expectMatchesReference(stopped, "mandel_completed_int32.kxt");

    RenderSetup whole(c);
    whole.hm->escape();
    ASSERT_EQ(whole.render(), RenderResult::Finished);
    testing::expectSameOutcome(stopped, whole);
}

// The dragon places a resumed row in floating point; in the standard view the row values are
// positive and the continued picture is the uninterrupted one, for both routine sets.
TEST(IntegerRenderers, DragonContinuesOnTheSameRows) {
    for (const Arithmetic a : {Arithmetic::Int32, Arithmetic::Int16}) {
        RenderCase c = with(dragon(), a);
        c.maxIterations = 100;
        RenderSetup stopped(c);
        stopped.escapeAfterRow(99);
        ASSERT_EQ(stopped.render(), RenderResult::Interrupted);
        stopped.hm->onKeyTest = nullptr;
        stopped.hm->escape();
        ASSERT_EQ(stopped.render(), RenderResult::Finished);

        RenderSetup whole(c);
        whole.hm->escape();
        ASSERT_EQ(whole.render(), RenderResult::Finished);
        testing::expectSameOutcome(stopped, whole);
    }
}

// The integer parameter planes keep no swept parameter in the doubles.
TEST(IntegerRenderers, ParameterPlanesClearTheDoubleParameter) {
    for (RenderCase c : {mandelbrotMap(), dragonlandMap()}) {
        c.arithmetic = Arithmetic::Int16;
        c.maxIterations = 20;
        c.paramReal = 5.0;
        c.paramImag = -5.0;
        RenderSetup setup(c);
        setup.hm->escape();
        ASSERT_EQ(setup.render(), RenderResult::Finished);
        EXPECT_EQ(setup.app->state.paramReal, 0.0);
        EXPECT_EQ(setup.app->state.paramImag, 0.0);
        EXPECT_FALSE(std::signbit(setup.app->state.paramImag));
    }
}

// An empty slot iterates nothing: every pixel keeps the values the last one left, so the whole
// picture takes one colour. Without a colouring routine the drawing colour stays 15.
TEST(IntegerRenderers, EmptySlotAndNoColoringLeaveTheValuesAndTheColor) {
    RenderCase c = with(mandelbrotMap(), Arithmetic::Int32);
    c.maxIterations = 10;
    RenderSetup empty(c);
    empty.app->settings.mandelbrotKernel = Kernel::None;
    empty.app->settings.colorFn = ColorFn::Method1;
    empty.app->render.iterCount = 3;
    empty.hm->escape();
    ASSERT_EQ(empty.render(), RenderResult::Finished);
    EXPECT_EQ(empty.visiblePixels(), std::vector<uint8_t>(640 * 350, 4));
    EXPECT_EQ(empty.app->render.iterCount, 3);

    RenderSetup uncolored(c);
    uncolored.app->settings.colorFn = ColorFn::None;
    uncolored.hm->escape();
    ASSERT_EQ(uncolored.render(), RenderResult::Finished);
    EXPECT_EQ(uncolored.visiblePixels(), std::vector<uint8_t>(640 * 350, 15));
}

}  // namespace
}  // namespace ixoral
