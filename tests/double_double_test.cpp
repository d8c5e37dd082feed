// The double-double scalar of the pixels the long doubles leave in doubt: every operation within
// 2^-102 of the exact result relatively (plus 2^-1070 where the parts fall below the normal
// range), against MPFR, over operands that cancel, differ in size by far more than 106 bits, and
// lie at the bottom of a double's range.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "deep/double_double.h"
#include "deep/exact.h"

namespace ixoral::deep {
namespace {

constexpr mpfr_prec_t kExact = 4000;

// x exactly.
void setExact(Real& out, const DoubleDouble& x) {
    Real lo(kExact);
    mpfr_set_d(out.get(), x.hi(), MPFR_RNDN);
    mpfr_set_d(lo.get(), x.lo(), MPFR_RNDN);
    mpfr_add(out.get(), out.get(), lo.get(), MPFR_RNDN);
}

// Whether got lies within 2^-102 |exact| + 2^-1070 of exact.
bool near(const DoubleDouble& got, const Real& exact) {
    Real value(kExact);
    setExact(value, got);
    mpfr_sub(value.get(), value.get(), exact.get(), MPFR_RNDN);
    mpfr_abs(value.get(), value.get(), MPFR_RNDN);
    Real allowed(kExact);
    mpfr_abs(allowed.get(), exact.get(), MPFR_RNDN);
    mpfr_mul_2si(allowed.get(), allowed.get(), -102, MPFR_RNDN);
    Real floor(kExact);
    mpfr_set_ui_2exp(floor.get(), 1, -1070, MPFR_RNDN);
    mpfr_add(allowed.get(), allowed.get(), floor.get(), MPFR_RNDN);
    return mpfr_lessequal_p(value.get(), allowed.get()) != 0;
}

// The double-double nearest a decimal: full low parts.
DoubleDouble of(const char* decimal) {
    Real value(kExact);
    parseNumber(value, decimal);
    return doubleDoubleOf(value.get());
}

TEST(DoubleDouble, OperationsWithinTheirBoundOfExact) {
    const std::vector<DoubleDouble> values{
        of("0.333333333333333333333333333333333333"),
        of("-0.333333333333333333333333333333333334"),  // cancels the one before to 1e-36
        of("1.99999999999999999999999999999999"),
        of("-1.41421356237309504880168872420969808"),
        of("3.14159265358979323846264338327950288e-40"),
        of("-2.71828182845904523536028747135266250e-290"),
        of("1.61803398874989484820458683436563812e-300"),  // its low part below the normal range
        DoubleDouble(0x1p-1000, 0x1p-1060),
        DoubleDouble(0.75),
        DoubleDouble(0.0),
    };
    Real a(kExact);
    Real b(kExact);
    Real exact(kExact);
    for (const DoubleDouble& x : values) {
        setExact(a, x);
        for (const DoubleDouble& y : values) {
            setExact(b, y);
            mpfr_add(exact.get(), a.get(), b.get(), MPFR_RNDN);
            EXPECT_TRUE(near(x + y, exact)) << x.hi() << " + " << y.hi();
            mpfr_sub(exact.get(), a.get(), b.get(), MPFR_RNDN);
            EXPECT_TRUE(near(x - y, exact)) << x.hi() << " - " << y.hi();
            mpfr_mul(exact.get(), a.get(), b.get(), MPFR_RNDN);
            EXPECT_TRUE(near(x * y, exact)) << x.hi() << " * " << y.hi();
            EXPECT_EQ(x < y, mpfr_less_p(a.get(), b.get()) != 0) << x.hi() << " < " << y.hi();
            // (Quotients stay below 2^990, as factors do; the dividend above 2^-860.)
            if (y.hi() != 0.0 && std::fabs(x.hi() / y.hi()) < 0x1p990 &&
                std::fabs(x.hi()) > 0x1p-860) {
                mpfr_div_d(exact.get(), a.get(), y.hi(), MPFR_RNDN);
                EXPECT_TRUE(near(x / y.hi(), exact)) << x.hi() << " / " << y.hi();
            }
        }
        mpfr_abs(exact.get(), a.get(), MPFR_RNDN);
        EXPECT_TRUE(near(fabs(x), exact)) << x.hi();
        mpfr_div_2ui(exact.get(), a.get(), 1, MPFR_RNDN);
        EXPECT_TRUE(near(x / 2, exact)) << x.hi() << " / 2";
    }
}

TEST(DoubleDouble, FromMpfrKeeps106Bits) {
    Real third(kExact);
    mpfr_set_ui(third.get(), 1, MPFR_RNDN);
    mpfr_div_ui(third.get(), third.get(), 3, MPFR_RNDN);
    const DoubleDouble x = doubleDoubleOf(third.get());
    EXPECT_EQ(x.hi(), 1.0 / 3.0);
    EXPECT_NE(x.lo(), 0.0);
    EXPECT_TRUE(near(x, third));
    EXPECT_LE(std::fabs(x.lo()), 0x1p-54 * std::fabs(x.hi()));
}

}  // namespace
}  // namespace ixoral::deep
