// Rows computed ahead on many threads give exactly what a one-row-at-a-time run gives.
#include <gtest/gtest.h>

#include <string>

#include "platform/keyboard.h"
#include "render/routine_selection.h"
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
                int16_t results[2] = {};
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
                EXPECT_EQ(results[0], interrupt ? 2 : 1);
                EXPECT_EQ(results[1], results[0]);
                testing::expectSameOutcome(one, many);
            }
        }
    }
}

// Routines that do not belong together read values the pixel did not write: those pixels are
// coloured at commit from what the pixels before them left, on any number of threads alike.
TEST(RenderPool, ValuesCarriedFromPixelToPixelColourAlike) {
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
            EXPECT_EQ(run->render(), 1);
        }
        testing::expectSameOutcome(one, many);
    }
}

}  // namespace
}  // namespace ixoral
