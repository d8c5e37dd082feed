// A colour decided on a worker is the colour the routine gives at commit, whatever the values
// that the pixel did not write hold by then.
#include "engine/color_ahead.h"

#include <gtest/gtest.h>

#include "draw/ega_screen.h"
#include "frontend/headless/headless_machine.h"
#include "program/app.h"

namespace ixoral {
namespace {

// The pixel's own values in the written fields, and one of two different histories elsewhere.
RenderValues withHistory(const RenderValues& own, unsigned writtenFields, int history) {
    RenderValues v;
    v.iterCount = history == 0 ? 0 : 999;
    v.modulusSqFixed = history == 0 ? 0 : 0x03E00000;
    v.zRealFixed = history == 0 ? 0 : -5;
    v.zImagFixed = history == 0 ? 0 : -7;
    v.zReal = v.zImag = v.modulusSq = history == 0 ? 0.0 : -3.5;
    if (writtenFields & PixelValues::kIterCount) {
        v.iterCount = own.iterCount;
    }
    if (writtenFields & PixelValues::kModulusSqFixed) {
        v.modulusSqFixed = own.modulusSqFixed;
    }
    if (writtenFields & PixelValues::kZRealFixed) {
        v.zRealFixed = own.zRealFixed;
    }
    if (writtenFields & PixelValues::kZImagFixed) {
        v.zImagFixed = own.zImagFixed;
    }
    if (writtenFields & PixelValues::kFloatOrbit) {
        v.zReal = own.zReal;
        v.zImag = own.zImag;
        v.modulusSq = own.modulusSq;
    }
    return v;
}

TEST(ColorAhead, DecidedColorIsTheCommitColorForEveryHistory) {
    const ColorFn routines[] = {ColorFn::None,        ColorFn::Method1,       ColorFn::Method2,
                                ColorFn::Method3,     ColorFn::InteriorFloat, ColorFn::InteriorInt,
                                ColorFn::BinaryFloat, ColorFn::BinaryInt};
    const unsigned masks[] = {
        0,
        PixelValues::kIterCount,
        PixelValues::kIterCount | PixelValues::kFloatOrbit,
        PixelValues::kZImagFixed,
        PixelValues::kIterCount | PixelValues::kZRealFixed | PixelValues::kZImagFixed,
        PixelValues::kIterCount | PixelValues::kModulusSqFixed | PixelValues::kZRealFixed |
            PixelValues::kZImagFixed,
    };
    Coloring coloring;
    coloring.maxIterations = 50;
    for (size_t k = 2; k <= 14; ++k) {
        coloring.bounds[k] = static_cast<int16_t>(3 * k);
    }
    int decided = 0;
    for (const ColorFn fn : routines) {
        coloring.colorFn = fn;
        for (const unsigned mask : masks) {
            for (const int16_t count : {int16_t{7}, int16_t{50}, int16_t{51}}) {
                RenderValues own;
                own.iterCount = count;
                own.modulusSqFixed = 0x00A00000;
                own.zImagFixed = 12;
                own.zImag = 0.25;
                own.modulusSq = 1.3;
                PixelValues ahead;
                ahead.iterCount = own.iterCount;
                ahead.modulusSqFixed = own.modulusSqFixed;
                ahead.zImagFixed = own.zImagFixed;
                ahead.zImag = own.zImag;
                ahead.modulusSq = own.modulusSq;
                ahead.writes = static_cast<uint8_t>(mask);
                const PixelColor color = colorAhead(coloring, ahead);
                if (color.isAtCommit()) {
                    continue;
                }
                ++decided;
                for (const int history : {0, 1}) {
                    RenderValues atCommit = withHistory(own, mask, history);
                    EXPECT_TRUE(color ==
                                colorOf(fn, atCommit, coloring.maxIterations, coloring.bounds))
                        << static_cast<int>(fn) << " mask " << mask << " count " << count;
                    if (ahead.writes & PixelValues::kModulusSqFixed) {
                        EXPECT_EQ(ahead.modulusSqFixed, atCommit.modulusSqFixed);
                    }
                }
            }
        }
    }
    // Most routines decide most pixels ahead.
    EXPECT_GT(decided, 60);
}

// An escaped point whose count is negative (a negative limit from a file lets the 32-bit routines
// count past 32767) gets a negative index from methods 1 and 3, as the signed remainder gives
// it. Such an index is a colour like any other: the drawing colour takes its bits, whether it
// was decided ahead or at commit.
TEST(ColorAhead, NegativeIndicesAreColorsToo) {
    headless::HeadlessMachine hm;
    App app(hm.machine());
    enterGraphicsMode(app.screen, app.state.palette, 1);
    Coloring coloring;
    coloring.maxIterations = -1;
    for (const ColorFn fn : {ColorFn::Method1, ColorFn::Method3}) {
        coloring.colorFn = fn;
        for (int count = -32768; count < -1; count += 7) {
            RenderValues values;
            values.iterCount = static_cast<int16_t>(count);
            PixelValues written;
            written.iterCount = values.iterCount;
            written.writes = PixelValues::kIterCount;
            const PixelColor color = colorOf(fn, values, coloring.maxIterations, coloring.bounds);
            ASSERT_TRUE(color.isIndex());
            const int16_t index = color.indexOr(0);
            setDrawColor(app.screen,
                         drawnColor(app.renderContext, colorAhead(coloring, written), 7));
            EXPECT_EQ(hm.machine().ega().graphicsRegister(platform::gc::kSetReset),
                      static_cast<uint8_t>(index))
                << static_cast<int>(fn) << " count " << count << " index " << index;
        }
    }
}

}  // namespace
}  // namespace ixoral
