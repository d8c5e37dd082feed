// The fixed-point iteration routines and the floating-point iteration of one pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

#include "iterate/fixed_point.h"
#include "iterate/float_iteration.h"
#include "iterate/pixel_rows.h"
#include "support/same_results.h"

namespace ixoral {
namespace {

using testing::sameOrbit;
using testing::sameResult;

// Pins exact results of the iteration routines, in fixed point and in floating point. The direct
// routines return counts or packed words, while the slot forms return a PixelValues whose writes
// mask decides which fields applyPixelValues overwrites in a RenderValues. Hand-traced orbits and
// limits of 1, 0, below 0 and 32767 are followed by two comparisons of Cycles::Detect with
// Cycles::Iterate over grids, where a difference in a result field fails. Fixed-point numbers
// carry 24 fraction bits, so 0.25 is 0x00400000 and signed values wrap at 128.
constexpr int32_t kOne = fixed::kOne;

// What the routine `kernel` leaves for one pixel: a row of one, by the routines of one pixel
// (the lanes are held to these in pixel_rows_test.cpp).
PixelValues onePixel(Kernel kernel, const KernelInputs& in, int16_t maxIterations,
                     Cycles cycles = Cycles::Detect) {
    PixelValues result;
    iterateFixedRow(FixedRow{kernel, maxIterations, in, 0, false, cycles}, std::span(&result, 1),
                    Simd::Scalar);
    return result;
}

TEST(Mandelbrot32, CountsOnTheRealAxis) {
    struct Case {
        int32_t c;
        int16_t count;
    };
    const Case cases[] = {
        {0, 500},       {2 * kOne, 2},                     // z1 = 2, then r = 4.0 exactly escapes
        {-2 * kOne, 2}, {kOne, 3},     {0x00400000, 500},  // 0.25
    };
    for (const Case& c : cases) {
        EXPECT_EQ(onePixel(Kernel::Mandelbrot32, {c.c, 0, 0, 0}, 500).iterCount, c.count) << c.c;
        EXPECT_EQ(onePixel(Kernel::Mandelbrot32, {c.c, 0, 0, 0}, 500, Cycles::Iterate).iterCount,
                  c.count)
            << c.c;
    }
}

TEST(Dragonland32, ZeroAndFourStayAndFiveWrapsToAnEscape) {
    const auto count = [](int32_t lambda) {
        return onePixel(Kernel::Dragonland32, {lambda, 0, fixed::kHalf, 0}, 300).iterCount;
    };
    EXPECT_EQ(count(0), 300);
    EXPECT_EQ(count(4 * kOne), 300);  // 1/2 -> 1 -> 0
    EXPECT_EQ(count(5 * kOne), 4);    // r wraps past 2^31
}

TEST(JuliaNormal32, OriginUnderZeroReachesTheLimitWithModulusZero) {
    RenderValues values;
    values.modulusSqFixed = 12345;
    const PixelValues r = onePixel(Kernel::JuliaNormal32, {0, 0, 0, 0}, 100);
    EXPECT_EQ(r.writes, PixelValues::kIterCount | PixelValues::kModulusSqFixed);
    applyPixelValues(r, values);
    EXPECT_EQ(values.iterCount, 101);
    EXPECT_EQ(values.modulusSqFixed, 0);
}

TEST(JuliaNormal32, EscapedPointsReportTheCountAndLeaveTheModulus) {
    const PixelValues r = onePixel(Kernel::JuliaNormal32, {2 * kOne, 0, 0, 0}, 100);
    EXPECT_EQ(r.writes, PixelValues::kIterCount);
    EXPECT_EQ(r.iterCount, 2);
}

TEST(SlotRoutines, OnePassAtALimitOfOne) {
    const int32_t z0Re = kOne / 4;
    const int32_t z0Im = kOne / 2;
    const KernelInputs in{kOne / 8, 0, z0Re, z0Im};
    const int32_t r0 = fixed::mul32(z0Re, z0Re) + fixed::mul32(z0Im, z0Im);
    struct Case {
        Kernel kernel;
        int16_t iterCount;
    };
    for (const Case c : {Case{Kernel::Mandelbrot32, 1}, Case{Kernel::JuliaNormal32, 2},
                         Case{Kernel::Dragonland32, 1}, Case{Kernel::Dragon32, 2},
                         Case{Kernel::Quadratic16, 1}, Case{Kernel::Dragon16, 1}}) {
        const PixelValues r = onePixel(c.kernel, in, 1);
        EXPECT_EQ(r.iterCount, c.iterCount) << static_cast<int>(c.kernel);
        if (c.kernel == Kernel::JuliaNormal32 || c.kernel == Kernel::Dragon32) {
            EXPECT_EQ(r.modulusSqFixed, r0);
        }
    }
    // The 16-bit routines leave the last iterate: z1 = z0^2 + c.
    const PixelValues q = onePixel(Kernel::Quadratic16, in, 1);
    EXPECT_EQ(q.modulusSqFixed, r0);
    EXPECT_EQ(q.zRealFixed, fixed::mul16(z0Re, z0Re) - fixed::mul16(z0Im, z0Im) + kOne / 8);
    EXPECT_EQ(q.zImagFixed, fixed::mul2_16(z0Re, z0Im));
}

TEST(JuliaBinary32, WritesOnlyTheImaginaryPart) {
    RenderValues values;
    values.iterCount = 77;
    values.modulusSqFixed = 99;
    values.zImagFixed = -5;
    applyPixelValues(onePixel(Kernel::JuliaBinary32, {0, 0, 0, 0}, 50), values);  // limit: 0
    EXPECT_EQ(values.zImagFixed, 0);
    EXPECT_EQ(values.iterCount, 77);
    EXPECT_EQ(values.modulusSqFixed, 99);
    // Escaped: Im z after the last update. From z0 = 2i under c = 0: z1 = -4, z2 = 16.
    const auto imag = [](const KernelInputs& in) {
        const PixelValues r = onePixel(Kernel::JuliaBinary32, in, 50);
        EXPECT_EQ(r.writes, PixelValues::kZImagFixed);
        return r.zImagFixed;
    };
    EXPECT_EQ(imag({0, 0, 0, 2 * kOne}), 0);
    // z0 = 1 + i: z1 = 2i (r = 2), z2 = -4 (r = 4 escapes after the pass) ... Im of z2 is 0;
    // with c = 0.5i: z1 = 2.5i, z2 = -6.25 + 0.5i.
    EXPECT_EQ(imag({0, kOne / 2, kOne, kOne}), kOne / 2);
}

TEST(SlotRoutines, ALimitOf32767KeepsReachedPointsInside) {
    for (Kernel k : {Kernel::JuliaNormal32, Kernel::Dragon32}) {
        const PixelValues r = onePixel(k, {0, 0, 0, 0}, INT16_MAX);
        EXPECT_EQ(r.iterCount, INT16_MAX) << static_cast<int>(k);
        EXPECT_EQ(r.writes, PixelValues::kIterCount | PixelValues::kModulusSqFixed);
    }
}

TEST(SlotRoutines, LimitsOfZeroOrLessEndAndStayDefined) {
    // A limit of 0 stops before the first pass everywhere.
    for (Kernel k :
         {Kernel::Mandelbrot32, Kernel::Dragonland32, Kernel::Quadratic16, Kernel::Dragon16}) {
        EXPECT_EQ(onePixel(k, {0, 0, 0, 0}, 0).iterCount, 0) << static_cast<int>(k);
    }
    // A negative limit: the 16-bit quadratic routine stops at once (signed test); the others
    // count in an unsigned word up to 65536 + limit, which reads back as the limit.
    EXPECT_EQ(onePixel(Kernel::Quadratic16, {0, 0, 0, 0}, -5).iterCount, 0);
    for (Cycles cycles : {Cycles::Detect, Cycles::Iterate}) {
        EXPECT_EQ(onePixel(Kernel::Mandelbrot32, {0, 0, 0, 0}, -1, cycles).iterCount, -1);  // 65535
        EXPECT_EQ(onePixel(Kernel::Dragon16, {0, 0, fixed::kHalf, 0}, -3, cycles).iterCount, -3);
        EXPECT_EQ(onePixel(Kernel::JuliaNormal32, {0, 0, 0, 0}, -1, cycles).iterCount,
                  0);  // -1 + 1
    }
    // Escaping before the wrapped limit gives the plain count.
    EXPECT_EQ(onePixel(Kernel::Mandelbrot32, {2 * kOne, 0, 0, 0}, -1).iterCount, 2);
}

TEST(SlotRoutines, AWrappedModulusEscapesExceptInTheQuadratic16Routine) {
    // z0 = 12: |z0|^2 = 144 wraps to -112.0 (bit 31 set).
    const KernelInputs in{0, 0, 12 * kOne, 0};
    EXPECT_EQ(onePixel(Kernel::JuliaNormal32, in, 10).iterCount, 1);
    EXPECT_EQ(onePixel(Kernel::Dragon16, in, 10).iterCount, 1);
    // The signed test does not fire: z1 = -112.0, whose square wraps to 0, and z2 = 0 stays.
    const PixelValues q = onePixel(Kernel::Quadratic16, in, 10);
    EXPECT_EQ(q.iterCount, 10);
    EXPECT_EQ(q.zRealFixed, 0);
}

TEST(SlotRoutines, SixteenBitResultsWrittenAtEveryStop) {
    const PixelValues q = onePixel(Kernel::Quadratic16, {2 * kOne, 0, 0, 0}, 100);
    EXPECT_EQ(q.iterCount, 2);
    EXPECT_EQ(q.modulusSqFixed, 4 * kOne);
    EXPECT_EQ(q.zRealFixed, 6 * kOne);
    EXPECT_EQ(q.zImagFixed, 0);
    RenderValues values;
    applyPixelValues(q, values);
    EXPECT_EQ(values.zRealFixed, 6 * kOne);
    EXPECT_EQ(values.modulusSqFixed, 4 * kOne);
}

// Plain iteration and the period shortcut over a grid that holds the inside of each set, at
// limits around typical periods, for every routine.
TEST(CycleDetection, GivesThePlainResultForEveryRoutine) {
    struct Grid {
        Kernel kernel;
        bool sweepsParameter;
        int32_t re0, im0, step;
        int32_t paramRe, paramIm;
    };
    const int32_t half = fixed::kHalf;
    const Grid grids[] = {
        {Kernel::Mandelbrot32, true, -2 * kOne, -kOne - kOne / 4, kOne / 16, 0, 0},
        {Kernel::Quadratic16, true, -2 * kOne, -kOne - kOne / 4, kOne / 16, 0, 0},
        {Kernel::JuliaNormal32, false, -2 * kOne, -kOne - kOne / 2, kOne / 12, -kOne * 3 / 4,
         kOne / 10},
        {Kernel::JuliaBinary32, false, -2 * kOne, -kOne - kOne / 2, kOne / 12, -kOne / 8,
         kOne * 3 / 4},
        {Kernel::Quadratic16, false, -2 * kOne, -kOne - kOne / 2, kOne / 12, -kOne / 8,
         kOne * 3 / 4},
        {Kernel::Dragonland32, true, -2 * kOne, -2 * kOne, kOne / 6, 0, 0},
        {Kernel::Dragon16, true, -2 * kOne, -2 * kOne, kOne / 6, 0, 0},
        {Kernel::Dragon32, false, -kOne / 2, -kOne, kOne / 20, 2 * kOne + kOne * 9 / 10,
         kOne * 4 / 10},
        {Kernel::Dragon16, false, -kOne / 2, -kOne, kOne / 20, 2 * kOne + kOne * 9 / 10,
         kOne * 4 / 10},
    };
    const int16_t limits[] = {1, 2, 3, 4, 5, 7, 12, 33, 100, 1000};
    for (const Grid& g : grids) {
        for (int i = 0; i < 40; ++i) {
            for (int j = 0; j < 40; ++j) {
                const int32_t re = g.re0 + i * g.step;
                const int32_t im = g.im0 + j * g.step;
                const KernelInputs in =
                    g.sweepsParameter
                        ? KernelInputs{re, im, g.kernel == Kernel::Mandelbrot32 ? 0 : half, 0}
                        : KernelInputs{g.paramRe, g.paramIm, re, im};
                for (int16_t limit : limits) {
                    ASSERT_TRUE(sameResult(onePixel(g.kernel, in, limit, Cycles::Detect),
                                           onePixel(g.kernel, in, limit, Cycles::Iterate)))
                        << "kernel " << static_cast<int>(g.kernel) << " at " << re << ", " << im
                        << " limit " << limit;
                }
            }
        }
    }
}

// The arguments after the map are the parameter, the start value and the limit. As in fixed point,
// the modulus is that of z1 = 2 while z has already moved on to 6.
TEST(FloatIteration, TwoEscapesAfterTheSecondStep) {
    const FloatOrbit o = iterateFloat(FloatMap::Quadratic, 2.0, 0.0, 0.0, 0.0, 500);
    EXPECT_EQ(o.iterCount, 2);
    EXPECT_EQ(o.zReal, 6.0);
    EXPECT_EQ(o.zImag, 0.0);
    EXPECT_EQ(o.modulusSq, 4.0);
}

// Zero maps to itself under a zero parameter. The dragon starts at 0.5, and the factor 0 takes it
// there in one step.
TEST(FloatIteration, FixedPointsRunToTheLimit) {
    const FloatOrbit m = iterateFloat(FloatMap::Quadratic, 0.0, 0.0, 0.0, 0.0, 500);
    EXPECT_EQ(m.iterCount, 500);
    EXPECT_EQ(m.zReal, 0.0);
    const FloatOrbit d = iterateFloat(FloatMap::Dragon, 0.0, 0.0, 0.5, 0.0, 500);
    EXPECT_EQ(d.iterCount, 500);
    EXPECT_EQ(d.zReal, 0.0);
}

TEST(FloatIteration, EveryPixelTakesOneStepAndNoneBelowALimitOfOne) {
    for (FloatMap map : {FloatMap::Quadratic, FloatMap::Dragon}) {
        // A start value outside the circle still takes one step.
        EXPECT_EQ(iterateFloat(map, 0.1, 0.2, 3.0, 0.0, 200).iterCount, 1);
        EXPECT_EQ(iterateFloat(map, 0.1, 0.2, 0.0, 0.0, 1).iterCount, 1);
        // Without a step the start value comes back unchanged and the modulus is 0, not |z0|^2 =
        // 0.25.
        const FloatOrbit none = iterateFloat(map, 0.1, 0.2, 0.3, -0.4, -7);
        EXPECT_EQ(none.iterCount, 0);
        EXPECT_EQ(none.zReal, 0.3);
        EXPECT_EQ(none.zImag, -0.4);
        EXPECT_EQ(none.modulusSq, 0.0);
    }
}

// x^2 needs 61 significant bits: more than the 53 of a double, yet within the 64 of an x87
// extended value. The surviving low bits therefore show where a step rounds.
TEST(FloatIteration, StepsKeepTheExtendedIntermediatesOnlyWhereTheyBelong) {
    const double x = 1.0 + 0x1p-30;  // x^2 = 1 + 2^-29 + 2^-60
    // z^2 + c keeps x^2 extended: (c + x^2) - y^2 = 2^-29 + 2^-60.
    const FloatOrbit q = iterateFloat(FloatMap::Quadratic, -1.0, 0.0, x, 0.0, 1);
    EXPECT_EQ(q.zReal, 0x1p-29 + 0x1p-60);
    // The dragon stores x^2 as a double first: a = (0 - (1 + 2^-29)) + x = -2^-30.
    const FloatOrbit d = iterateFloat(FloatMap::Dragon, 1.0, 0.0, x, 0.0, 1);
    // An unrounded square would leave a further -2^-60 in this result.
    EXPECT_EQ(d.zReal, -0x1p-30);
    // 2xy is formed from the rounded product t: t + t + ci.
    const FloatOrbit t = iterateFloat(FloatMap::Quadratic, 0.0, 1.0, x, x, 1);
    // The product rounds to 1 + 2^-29, so the expected value is 3 + 2^-28.
    EXPECT_EQ(t.zImag, static_cast<double>(2.0L * static_cast<double>(1.0L * x * x) + 1.0L));
}

// Ordered comparisons with a NaN are false, so the escape test cannot fire and the limit ends the
// orbit.
TEST(FloatIteration, NotANumberNeverEscapes) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    for (Cycles cycles : {Cycles::Detect, Cycles::Iterate}) {
        EXPECT_EQ(iterateFloat(FloatMap::Quadratic, nan, 0.0, 0.0, 0.0, 300, cycles).iterCount,
                  300);
        EXPECT_EQ(iterateFloat(FloatMap::Dragon, 0.0, nan, 0.5, 0.0, 300, cycles).iterCount, 300);
        // An infinite parameter escapes as soon as its square is tested.
        EXPECT_EQ(iterateFloat(FloatMap::Quadratic, inf, 0.0, 0.0, 0.0, 300, cycles).iterCount, 2);
    }
}

TEST(FloatCycleDetection, GivesThePlainResultBitForBit) {
    const int16_t limits[] = {1, 2, 3, 5, 8, 13, 100, 600};
    for (FloatMap map : {FloatMap::Quadratic, FloatMap::Dragon}) {
        for (int i = 0; i < 30; ++i) {
            for (int j = 0; j < 30; ++j) {
                const double re = (map == FloatMap::Quadratic ? -2.0 : -1.0) + i * 0.1;
                const double im = -1.5 + j * 0.1;
                for (int16_t limit : limits) {
                    // Parameter plane from the fixed start, and a Julia-style start plane.
                    const double z0 = map == FloatMap::Quadratic ? 0.0 : 0.5;
                    const double pr = map == FloatMap::Quadratic ? -0.12 : 2.9;
                    const double pi = map == FloatMap::Quadratic ? 0.74 : 0.4;
                    const FloatOrbit cases[][2] = {
                        {iterateFloat(map, re, im, z0, 0.0, limit, Cycles::Detect),
                         iterateFloat(map, re, im, z0, 0.0, limit, Cycles::Iterate)},
                        {iterateFloat(map, pr, pi, re, im, limit, Cycles::Detect),
                         iterateFloat(map, pr, pi, re, im, limit, Cycles::Iterate)},
                    };
                    for (const auto& c : cases) {
                        ASSERT_TRUE(sameOrbit(c[0], c[1])) << re << " " << im << " " << limit;
                    }
                }
            }
        }
    }
}

// A single rounding of the exact sum would give 1 + 2^-52, since it lies just above the halfway
// point. The expected 1.0 therefore proves the extended step in between.
TEST(CoordinateWalk, SumsRoundTwice) {
    // 1 + (2^-53 + 2^-80): the extended sum drops 2^-80 and then ties to even.
    EXPECT_EQ(walkAdd(1.0, 0x1p-53 + 0x1p-80), 1.0);
    EXPECT_EQ(walkSub(1.0, -(0x1p-53 + 0x1p-80)), 1.0);
    // The row offset is multiplied and subtracted in extended precision, and only the final value
    // is rounded to a double.
    EXPECT_EQ(firstRowValue(1.25, 100, 2.5 / 350.0),
              static_cast<double>(1.25L - 100.0L * (2.5 / 350.0)));
}

}  // namespace
}  // namespace ixoral
