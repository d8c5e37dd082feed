// The wide-exponent scalar of the deepest pictures: its operations agree with long double where
// both reach, and go on far beyond.
#include <gtest/gtest.h>

#include <cmath>

#include "deep/wide_exponent.h"

namespace ixoral::deep {
namespace {

TEST(WideExponent, AgreesWithLongDoubleWhereBothReach) {
    // Several values lie far outside a double's range, yet their products and quotients, up to
    // about 1e4001, still fit a long double with a 15-bit exponent.
    const long double values[] = {3.0L, -0.75L, 1e-300L, -2.5e-2000L, 7e2000L, 0.0L};
    for (const long double a : values) {
        for (const long double b : values) {
            int ea = 0;
            int eb = 0;
            // frexp gives a mantissa from 0.5 up to 1, as 3.0 = 0.75 * 2^2. The cast rounds it to
            // a double's 53 bits, one reason the comparison below needs a tolerance.
            const double ma = static_cast<double>(std::frexp(a, &ea));
            const double mb = static_cast<double>(std::frexp(b, &eb));
            const Wide x = Wide::make(ma, ea);
            const Wide y = Wide::make(mb, eb);
            const auto same = [](const Wide& w, long double expected) {
                const long double got = std::ldexp(static_cast<long double>(w.mantissa()),
                                                   static_cast<int>(w.exponent()));
                // Zero must come out exactly, as when a value is subtracted from itself.
                if (expected == 0.0L) {
                    return got == 0.0L;
                }
                return std::fabs(got - expected) <= 1e-15L * std::fabs(expected);
            };
            EXPECT_TRUE(same(x * y, a * b))
                << static_cast<double>(a) << " " << static_cast<double>(b);
            EXPECT_TRUE(same(x + y, a + b))
                << static_cast<double>(a) << " " << static_cast<double>(b);
            EXPECT_TRUE(same(x - y, a - b))
                << static_cast<double>(a) << " " << static_cast<double>(b);
            EXPECT_EQ(x < y, a < b);
            EXPECT_EQ(x >= y, a >= b);
            EXPECT_EQ(x == y, a == b);
            if (b != 0.0L) {
                EXPECT_TRUE(same(x / y, a / b));
            }
            EXPECT_TRUE(same(hypot(x, y), std::hypot(a, b)));
        }
    }
}

TEST(WideExponent, ReachesBeyondEveryHardwareExponent) {
    const Wide tiny = Wide::make(0.5, -100000);
    const Wide square = tiny * tiny;
    // 0.5 * 0.5 = 0.25 at exponent -200000 is normalised to 0.5 at -200001.
    EXPECT_EQ(square.exponent(), -200001);
    EXPECT_EQ(square.mantissa(), 0.5);
    EXPECT_TRUE(square < tiny);
    EXPECT_TRUE(square > Wide(0.0));
    EXPECT_EQ(tiny + square, tiny);  // far below its last bit
    // A double ends near 2^-1074, so the conversion underflows to zero.
    EXPECT_EQ(tiny.toDouble(), 0.0);
    const Wide nan(std::nan(""));
    // A NaN is unordered: both comparisons are false, so >= cannot be written as the negation of
    // <.
    EXPECT_FALSE(nan < Wide(1.0));
    EXPECT_FALSE(nan >= Wide(1.0));
}

}  // namespace
}  // namespace ixoral::deep
