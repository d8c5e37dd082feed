// The colouring routines and their codes.
#include <gtest/gtest.h>

#include <optional>

#include "iterate/coloring.h"
#include "iterate/fixed_point.h"
#include "model/fractal_state.h"
#include "model/routine_selection.h"

namespace ixoral {
namespace {

// Checks how an iteration count, a squared modulus and the sign of an imaginary part become a
// colour index, first routine by routine, then through the dispatchers. The tests start from a
// bare count made by withCount, add the values that the routine under test reads, and compare with
// indices worked out by hand. The last test wants the same colour from colorOf and colorOfDeep,
// then takes the deep one past 16 bits.
RenderValues withCount(int16_t n) {
    RenderValues v;
    v.iterCount = n;
    return v;
}

// Boundaries 2 to 12 are equal, so a count just above 12 takes the highest of them: 13 gives
// colour 12, 17 passes b[13] and gives 13, 26 passes b[14] and gives 14.
ColorBounds overviewBounds() {
    ColorBounds b{};
    for (int k = 2; k <= 12; ++k) {
        b[k] = 12;
    }
    b[13] = 16;
    b[14] = 25;
    return b;
}

struct CountCase {
    int16_t count;
    int16_t index;
};

TEST(ColorMethods, CountTables) {
    const ColorBounds tens = [] {
        ColorBounds b{};
        for (int k = 2; k <= 14; ++k) {
            b[k] = static_cast<int16_t>(10 * (k - 1));
        }
        return b;
    }();
    const ColorBounds zeros{};
    // Counts at or above the limit are inside and give 0. Below it method 1 is count % 14 + 1: 499
    // = 35 * 14 + 9 gives 10.
    for (const CountCase c : {CountCase{1, 2}, {14, 1}, {15, 2}, {499, 10}, {500, 0}, {501, 0}}) {
        EXPECT_EQ(colorMethod1(withCount(c.count), 500), c.index) << c.count;
    }
    // A boundary must be exceeded, not just reached: with b[2] = 10 and b[3] = 20, count 10 stays
    // colour 1, 20 is colour 2 and 21 is colour 3.
    for (const CountCase c : {CountCase{10, 1}, {11, 2}, {20, 2}, {21, 3}, {131, 14}, {500, 0}}) {
        EXPECT_EQ(colorMethod2(withCount(c.count), 500, tens), c.index) << c.count;
    }
    for (int16_t n : {1, 7, 499}) {
        EXPECT_EQ(colorMethod2(withCount(n), 500, zeros), 14) << n;
    }
    const ColorBounds overview = overviewBounds();
    const int16_t cycle[] = {2, 3, 1};
    // Up to the shared boundary 12, method 3 goes round as count % 3 + 1.
    for (int16_t n = 1; n <= 12; ++n) {
        EXPECT_EQ(colorMethod3(withCount(n), 500, overview), cycle[(n - 1) % 3]) << n;
    }
    for (const CountCase c :
         {CountCase{13, 12}, {16, 12}, {17, 13}, {25, 13}, {26, 14}, {499, 14}, {500, 0}}) {
        EXPECT_EQ(colorMethod3(withCount(c.count), 500, overview), c.index) << c.count;
    }
}

TEST(ColorMethods, UnorderedBoundariesTakeTheHighestColorBelowTheCount) {
    ColorBounds b{};
    b.fill(100);
    b[2] = 50;
    b[3] = 5;  // colour 3 wins over colour 2 for the counts from 6 on
    b[4] = 40;
    EXPECT_EQ(colorMethod2(withCount(6), 500, b), 3);
    // A boundary that fails does not end the search: 41 is not above b[2] = 50 but is above b[4] =
    // 40, which gives 4.
    EXPECT_EQ(colorMethod2(withCount(41), 500, b), 4);
    EXPECT_EQ(colorMethod2(withCount(5), 500, b), 1);
    EXPECT_EQ(colorMethod2(withCount(101), 500, b), 14);
}

// Both counts lie below the limit -2, so they are escaped points. The C++ remainder keeps the sign
// of the count, and the routines then add 1: -3 + 1 = -2 and -1 + 1 = 0.
TEST(ColorMethods, NegativeCountsUseTheSignedRemainder) {
    // Only a damaged limit makes negative counts; they stay defined.
    EXPECT_EQ(colorMethod1(withCount(-3), -2), -2);                   // -3 mod 14 = -3
    EXPECT_EQ(colorMethod3(withCount(-4), -2, overviewBounds()), 0);  // -4 mod 3 = -1
}

TEST(InteriorColoring, EightBandsOfTheSquaredModulusInside) {
    RenderValues v = withCount(200);
    v.modulusSq = 0.3;
    // A value that the float routine must overwrite, as it also stores the rounded modulus. The
    // colour is the number of whole eighths, modulo 8, plus 2: 0.3 * 8 = 2.4 gives 2 + 2 = 4.
    v.modulusSqFixed = -1;
    EXPECT_EQ(colorInteriorFloat(v, 200), 4);
    EXPECT_EQ(v.modulusSqFixed, 5033165);  // 0.3 in 8.24, rounded
    v.modulusSqFixed = 0x00E00000;         // 0.875
    EXPECT_EQ(colorInteriorInt(v, 200), 9);
    v.modulusSqFixed = 0x03200000;  // 3.125 repeats the band of 0.125
    EXPECT_EQ(colorInteriorInt(v, 200), 3);
    v.modulusSqFixed = static_cast<int32_t>(0xFFE00000u);  // arithmetic shift keeps bits 21..23
    EXPECT_EQ(colorInteriorInt(v, 200), 9);
    // The 32-bit Normal routines report limit + 1.
    v.iterCount = 201;
    EXPECT_EQ(colorInteriorInt(v, 200), 9);
}

TEST(InteriorColoring, EscapedPointsAreColorOneAndKeepTheFixedModulus) {
    RenderValues v = withCount(17);
    v.modulusSq = 0.3;
    v.modulusSqFixed = 42;
    // 17 is below the limit, so the modulus must be neither used nor stored: storing it would turn
    // 42 into 5033165.
    EXPECT_EQ(colorInteriorFloat(v, 200), 1);
    EXPECT_EQ(v.modulusSqFixed, 42);
    EXPECT_EQ(colorInteriorInt(v, 200), 1);
}

TEST(BinaryColoring, SignOfTheImaginaryPartOnly) {
    RenderValues v = withCount(0);
    // The test is a plain "less than zero": -0.0 equals 0.0 and gives 1, while -1e-300, far too
    // small for 8.24, still gives 2.
    for (const auto& [zImag, index] : {std::pair{-0.0, 1}, {-1e-300, 2}, {0.0, 1}, {3.0, 1}}) {
        v.zImag = zImag;
        EXPECT_EQ(colorBinaryFloat(v), index) << zImag;
    }
    for (const auto& [zImagFixed, index] : {std::pair{0, 1}, {-1, 2}, {INT32_MIN, 2}, {5, 1}}) {
        v.zImagFixed = zImagFixed;
        EXPECT_EQ(colorBinaryInt(v), index) << zImagFixed;
    }
}

TEST(ColorDispatch, RoutesEveryRoutineAndNoneChoosesNoColor) {
    // 15 is below the limit 100, so the interior routines answer 1 and need no modulus, while
    // method 1 gives 15 % 14 + 1 = 2.
    RenderValues v = withCount(15);
    v.zImagFixed = -1;
    v.zImag = -1.0;
    const ColorBounds b = overviewBounds();
    struct Case {
        ColorFn fn;
        PixelColor color;
        int16_t code;
    };
    const auto index = PixelColor::index;
    const Case cases[] = {
        {ColorFn::None, PixelColor::none(), 0}, {ColorFn::Method1, index(2), 1},
        {ColorFn::Method2, index(12), 2},       {ColorFn::Method3, index(12), 5},
        {ColorFn::InteriorFloat, index(1), 3},  {ColorFn::InteriorInt, index(1), 3},
        {ColorFn::BinaryFloat, index(2), 4},    {ColorFn::BinaryInt, index(2), 4},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(colorOf(c.fn, v, 100, b) == c.color) << static_cast<int>(c.fn);
        EXPECT_EQ(colorMethodCode(c.fn), c.code) << static_cast<int>(c.fn);
    }
}

// A deep pixel takes the colour a shallow one of the same count and values takes, for every
// routine (the integer routines reading the fixed-point values the doubles round to), and
// counts beyond 16 bits go on by the same rules.
TEST(DeepColoring, SameColoursAsShallowPixelsAndBeyond) {
    const ColorBounds b = overviewBounds();
    const ColorFn fns[] = {ColorFn::None,        ColorFn::Method1,       ColorFn::Method2,
                           ColorFn::Method3,     ColorFn::InteriorFloat, ColorFn::InteriorInt,
                           ColorFn::BinaryFloat, ColorFn::BinaryInt};
    for (const ColorFn fn : fns) {
        // The counts lie on both sides of the boundaries and of the limit 100; 101 is the limit +
        // 1 that is inside too.
        for (const int16_t count : {0, 1, 3, 12, 13, 17, 26, 99, 100, 101}) {
            for (const double z : {0.3, -0.3, 1.7, 3.99}) {
                RenderValues v = withCount(count);
                v.modulusSq = z * z;
                v.zImag = -z;
                v.modulusSqFixed = fixed::fix(v.modulusSq);
                v.zImagFixed = fixed::fix(v.zImag);
                const PixelColor shallow = colorOf(fn, v, 100, b);
                const PixelColor deep = colorOfDeep(fn, {count, z * z, -z < 0.0}, 100, b);
                EXPECT_TRUE(deep == shallow) << static_cast<int>(fn) << " " << count << " " << z;
            }
        }
    }
    struct Case {
        ColorFn fn;
        int64_t count;
        int16_t index;
    };
    // 9'999'999 = 714'285 * 14 + 9 gives 10. Cut to 16 bits, 40'000 would turn negative and exceed
    // no boundary, so 14 shows that the full count is compared.
    const Case beyond[] = {
        {ColorFn::Method1, 9'999'999, 9'999'999 % 14 + 1},
        {ColorFn::Method1, 10'000'000, 0},
        {ColorFn::Method2, 40'000, 14},
        {ColorFn::Method3, 40'000, 14},
        {ColorFn::InteriorInt, 9'999'999, 1},
        {ColorFn::InteriorFloat, 10'000'001, 4},
    };
    for (const Case& c : beyond) {
        EXPECT_TRUE(colorOfDeep(c.fn, {c.count, 0.3, false}, 10'000'000, b) ==
                    PixelColor::index(c.index))
            << static_cast<int>(c.fn) << " " << c.count;
    }
}

}  // namespace
}  // namespace ixoral
