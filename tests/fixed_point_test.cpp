// 8.24 products and the conversion from doubles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "iterate/fixed_point.h"

namespace ixoral {
namespace {

using fixed::fix;
using fixed::mul16;
using fixed::mul2_16;
using fixed::mul32;

TEST(FixedProducts, NegativeProductsRoundDifferentlyInTheTwoSets) {
    // -3 x (1 + 2^-24): the 386 product rounds towards minus infinity, the 8086 one drops the
    // low bits of the magnitude before the sign.
    EXPECT_EQ(mul32(-3, 0x01000001), -4);
    EXPECT_EQ(mul16(-3, 0x01000001), -3);
    EXPECT_EQ(mul32(0x01000001, -3), -4);
    EXPECT_EQ(mul16(0x01000001, -3), -3);
}

TEST(FixedProducts, AgreeForNonNegativeProductsAndWrapWithoutOverflow) {
    struct Case {
        int32_t a, b;
        uint32_t product, doubled;
    };
    const Case cases[] = {
        {fixed::kOne, fixed::kOne, 0x01000000u, 0x02000000u},
        {fixed::kHalf, 0x03000000, 0x01800000u, 0x03000000u},
        {-fixed::kOne, -0x02000000, 0x02000000u, 0x04000000u},
        {3, 0x01000001, 3u, 6u},
        {0x10000000, 0x10000000, 0u, 0u},  // 16 x 16 = 256 wraps to 0
        {INT32_MIN, INT32_MIN, 0u, 0u},    // 2^62 >> 24 = 2^38, low word 0
        {INT32_MAX, INT32_MAX, 0xFFFFFF00u, 0xFFFFFE00u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<uint32_t>(mul32(c.a, c.b)), c.product) << c.a << " x " << c.b;
        EXPECT_EQ(static_cast<uint32_t>(mul16(c.a, c.b)), c.product) << c.a << " x " << c.b;
        EXPECT_EQ(static_cast<uint32_t>(mul2_16(c.a, c.b)), c.doubled) << c.a << " x " << c.b;
    }
    // The doubled product keeps one more fraction bit: 2 x (2^-24 x 0.5) = 2^-24.
    EXPECT_EQ(mul2_16(1, fixed::kHalf), 1);
    EXPECT_EQ(mul16(1, fixed::kHalf), 0);
    EXPECT_EQ(mul2_16(-1, fixed::kHalf), -1);
    // Magnitude of the most negative value: 2^31 x 1.0, negated, wraps to itself.
    EXPECT_EQ(mul16(INT32_MIN, fixed::kOne), INT32_MIN);
    EXPECT_EQ(mul32(INT32_MIN, -fixed::kOne), INT32_MIN);
}

TEST(FixedConversion, RoundsHalfUpAndNegativeFractionsTowardsZero) {
    struct Case {
        double v;
        uint32_t bits;
    };
    const Case cases[] = {
        {-2.0, 0xFE000001u},   {0.5, 0x00800000u},
        {1.0, 0x01000000u},    {0x1p-25, 1u},  // half a unit rounds up
        {-0x1p-25, 0u},                        // -0.5 + 0.5 truncates to 0
        {-0x1p-24, 0u},                        // -1 + 0.5 = -0.5 truncates to 0
        {128.0, 0x80000000u},                  // out of the 8.24 range: low 32 bits
        {256.0 + 0x1p-24, 1u}, {-129.0, 0x7F000001u},
        {0x1p38, 0u},  // 2^62: fits 64 bits, low word 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<uint32_t>(fix(c.v)), c.bits) << c.v;
    }
}

TEST(FixedConversion, ValuesWithoutA64BitIntegerGiveZero) {
    const double inf = std::numeric_limits<double>::infinity();
    for (double v : {std::nan(""), inf, -inf, 0x1p39, 1e300, -1e300, -0x1p40,
                     std::numeric_limits<double>::max()}) {
        EXPECT_EQ(fix(v), 0) << v;
    }
    // Just below 2^63 after scaling still converts: -2^63 + 0.5 is a 64-bit value.
    EXPECT_EQ(fix(0x1p39 - 0x1p-13), static_cast<int32_t>(0xFFFFFFFFu << 11));
    EXPECT_EQ(fix(-0x1p39), 1);
}

}  // namespace
}  // namespace ixoral
