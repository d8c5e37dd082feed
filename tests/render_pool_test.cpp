// Rows computed ahead on many threads give exactly what a one-row-at-a-time run gives.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "model/routine_selection.h"
#include "platform/keyboard/keyboard.h"
#include "support/render_case.h"

namespace ixoral {
namespace {

using testing::Arithmetic;
using testing::RenderCase;
using testing::RenderSetup;

RenderCase caseFor(int16_t fractalType, Arithmetic arithmetic) {
    RenderCase c;
    c.fractalType = fractalType;
    c.arithmetic = arithmetic;
    c.maxIterations = 150;
    switch (fractalType) {
        case kind::kMandelbrot:
            c.realStart = -2.25;
            c.imagStart = 1.25;
            c.imagSide = 2.5;
            c.customRegion = 1;
            c.overviewBounds = true;
            break;
        case kind::kDragonland:
            c.realStart = -2.0;
            c.imagStart = 2.25;
            c.imagSide = 4.5;
            c.customRegion = 1;
            c.overviewBounds = true;
            break;
        case kind::kJulia:
            c.paramReal = -0.75;
            c.paramImag = 0.1;
            break;
        default:
            c.paramReal = 2.9;
            c.paramImag = 0.4;
            break;
    }
    return c;
}

// Every kind in every arithmetic, run to the end and interrupted after row 99, once on one
// thread and once on eight: pictures, FractalState and the render-time values agree bit for
// bit, and so do the results.
TEST(RenderPool, ManyThreadsGiveWhatOneThreadGives) {
    const Arithmetic arithmetics[] = {Arithmetic::Float, Arithmetic::Int32, Arithmetic::Int16};
    for (const int16_t fractalType :
         {kind::kMandelbrot, kind::kJulia, kind::kDragonland, kind::kDragon}) {
        for (const Arithmetic arithmetic : arithmetics) {
            for (const bool interrupt : {false, true}) {
                SCOPED_TRACE("kind " + std::to_string(fractalType) + " arithmetic " +
                             std::to_string(static_cast<int>(arithmetic)) +
                             (interrupt ? " interrupted" : " complete"));
                const RenderCase c = caseFor(fractalType, arithmetic);
                RenderSetup one(c, 1);
                RenderSetup many(c, 8);
                RenderResult results[2] = {};
                int i = 0;
                for (RenderSetup* run : {&one, &many}) {
                    if (interrupt) {
                        run->hm->onKeyTest = [](headless::HeadlessMachine& hm) {
                            if (hm.keyTests() == 100) {
                                hm.machine().keyboard().pushByte(platform::kEscape);
                            }
                        };
                    } else {
                        run->hm->escape();
                    }
                    results[i++] = run->render();
                }
                EXPECT_EQ(results[0],
                          interrupt ? RenderResult::Interrupted : RenderResult::Finished);
                EXPECT_EQ(results[1], results[0]);
                testing::expectSameOutcome(one, many);
            }
        }
    }
}

// Routines that do not belong together read values the pixel did not write: those pixels are
// coloured at commit from what the pixels before them left, on any number of threads alike.
TEST(RenderPool, ValuesCarriedFromPixelToPixelColorAlike) {
    struct Mix {
        int16_t fractalType;
        Arithmetic arithmetic;
        ColorFn colorFn;
        Kernel kernel;
    };
    const Mix mixes[] = {
        {kind::kMandelbrot, Arithmetic::Float, ColorFn::InteriorInt, Kernel::None},
        {kind::kJulia, Arithmetic::Int32, ColorFn::Method2, Kernel::JuliaBinary32},
        {kind::kDragonland, Arithmetic::Int32, ColorFn::InteriorInt, Kernel::Dragonland32},
        {kind::kDragon, Arithmetic::Int16, ColorFn::BinaryFloat, Kernel::Dragon16},
    };
    for (const Mix& m : mixes) {
        SCOPED_TRACE("kind " + std::to_string(m.fractalType));
        RenderCase c = caseFor(m.fractalType, m.arithmetic);
        c.maxIterations = 60;
        RenderSetup one(c, 1);
        RenderSetup many(c, 8);
        for (RenderSetup* run : {&one, &many}) {
            run->app->settings.colorFn = m.colorFn;
            if (m.kernel != Kernel::None) {
                *kernelSlot(run->app->settings, m.fractalType) = m.kernel;
            }
            run->app->render.iterCount = 17;
            run->app->render.modulusSqFixed = 0x00C00000;
            run->app->render.zImag = -1.0;
            run->hm->escape();
            EXPECT_EQ(run->render(), RenderResult::Finished);
        }
        testing::expectSameOutcome(one, many);
    }
}

// A row whose colours were all decided ahead hands its values over at once; a row coloured at
// commit hands them over pixel by pixel. Both leave the same render-time values (the routines
// chosen here write none themselves).
TEST(RenderPool, RowsCommittedAtOnceLeaveWhatTheirPixelsLeave) {
    const Arithmetic arithmetics[] = {Arithmetic::Float, Arithmetic::Int32, Arithmetic::Int16};
    for (const int16_t fractalType :
         {kind::kMandelbrot, kind::kJulia, kind::kDragonland, kind::kDragon}) {
        for (const Arithmetic arithmetic : arithmetics) {
            SCOPED_TRACE("kind " + std::to_string(fractalType) + " arithmetic " +
                         std::to_string(static_cast<int>(arithmetic)));
            RenderCase c = caseFor(fractalType, arithmetic);
            c.maxIterations = 40;
            RenderSetup ahead(c, 4);
            RenderSetup atCommit(c, 4);
            ahead.app->settings.colorFn = ColorFn::Method1;
            // The other arithmetic's binary routine reads a value no kernel here writes.
            atCommit.app->settings.colorFn =
                arithmetic == Arithmetic::Float ? ColorFn::BinaryInt : ColorFn::BinaryFloat;
            for (RenderSetup* run : {&ahead, &atCommit}) {
                run->app->render.iterCount = 9;
                run->hm->escape();
                ASSERT_EQ(run->render(), RenderResult::Finished);
            }
            testing::expectSameRenderValues(ahead.app->render, atCommit.app->render);
            EXPECT_GT(ahead.app->render.iterationTotal, 0u);
        }
    }
}

// Regions and parameters that a damaged file can bring (NaN, infinities, huge magnitudes, a
// negative side) and limits of 0 or less are used as they are, without undefined behaviour.
TEST(RenderPool, ExtremeRegionsAndLimitsAreSafe) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double values[] = {nan, inf, -inf, 1e300, -1e300, -3.0};
    const Arithmetic arithmetics[] = {Arithmetic::Float, Arithmetic::Int32, Arithmetic::Int16};
    for (const int16_t fractalType :
         {kind::kMandelbrot, kind::kJulia, kind::kDragonland, kind::kDragon}) {
        for (const Arithmetic arithmetic : arithmetics) {
            for (const double v : values) {
                RenderCase c = caseFor(fractalType, arithmetic);
                c.customRegion = 1;
                c.realStart = v;
                c.imagStart = -v;
                c.imagSide = v;
                c.paramReal = v;
                c.paramImag = v;
                c.maxIterations = v > 0 ? int16_t{0} : int16_t{3};
                RenderSetup setup(c, 2);
                setup.app->state.resumeRow = 345;
                setup.hm->escape();
                EXPECT_EQ(setup.render(), RenderResult::Finished);
                EXPECT_EQ(setup.app->state.resumeRow, 0);
            }
        }
    }
}

}  // namespace
}  // namespace ixoral
