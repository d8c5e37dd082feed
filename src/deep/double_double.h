// A number held as the unevaluated sum of two doubles, hi + lo with |lo| at most half a unit in
// the last place of hi: 106 bits. Every operation is built from error-free transformations (the
// sum of two doubles as a double and its exact rounding error, and the product likewise by
// splitting each factor into halves of 26 bits), so its result is reproducible and within 2^-102
// of the exact one relatively, plus an absolute 2^-1070 where the parts fall below the normal
// range. Factors stay below 2^990 in magnitude (the split would overflow).
#pragma once

#include <mpfr.h>

#include <cmath>

namespace ixoral::deep {

class DoubleDouble {
  public:
    DoubleDouble() = default;
    // NOLINTNEXTLINE(google-explicit-constructor): numbers convert as doubles do.
    DoubleDouble(double value) : hi_(value) {}
    DoubleDouble(double hi, double lo) : hi_(hi), lo_(lo) {}

    double hi() const { return hi_; }
    double lo() const { return lo_; }

    [[gnu::always_inline]] friend DoubleDouble operator+(const DoubleDouble& a,
                                                         const DoubleDouble& b) {
        double e = 0.0;
        const double s = twoSum(a.hi_, b.hi_, e);
        double f = 0.0;
        const double t = twoSum(a.lo_, b.lo_, f);
        e += t;
        double hi = quickTwoSum(s, e, e);
        e += f;
        hi = quickTwoSum(hi, e, e);
        return {hi, e};
    }
    [[gnu::always_inline]] friend DoubleDouble operator-(const DoubleDouble& a) {
        return {-a.hi_, -a.lo_};
    }
    [[gnu::always_inline]] friend DoubleDouble operator-(const DoubleDouble& a,
                                                         const DoubleDouble& b) {
        return a + (-b);
    }
    [[gnu::always_inline]] friend DoubleDouble operator*(const DoubleDouble& a,
                                                         const DoubleDouble& b) {
        double e = 0.0;
        const double p = twoProduct(a.hi_, b.hi_, e);
        const double cross = a.hi_ * b.lo_ + a.lo_ * b.hi_;
        e += cross;
        double lo = 0.0;
        const double hi = quickTwoSum(p, e, lo);
        return {hi, lo};
    }

    // Divided by a double (the quotient's hi, then the rest's): exact for powers of two, and
    // within the bound for a dividend above 2^-860 (where q b rounds to within the normal range).
    [[gnu::always_inline]] friend DoubleDouble operator/(const DoubleDouble& a, double b) {
        const double q = a.hi_ / b;
        double e = 0.0;
        const double p = twoProduct(q, b, e);
        const double rest = ((a.hi_ - p) - e) + a.lo_;
        double lo = 0.0;
        const double hi = quickTwoSum(q, rest / b, lo);
        return {hi, lo};
    }

    // By the sign of the difference; a NaN compares false.
    [[gnu::always_inline]] friend bool operator<(const DoubleDouble& a, const DoubleDouble& b) {
        return a.hi_ < b.hi_ || (a.hi_ == b.hi_ && a.lo_ < b.lo_);
    }
    [[gnu::always_inline]] friend bool operator>(const DoubleDouble& a, const DoubleDouble& b) {
        return b < a;
    }

    [[gnu::always_inline]] friend DoubleDouble fabs(const DoubleDouble& a) {
        return a.hi_ < 0.0 ? -a : a;
    }
    // Rounded up a little: it serves as a bound.
    friend DoubleDouble hypot(const DoubleDouble& a, const DoubleDouble& b) {
        return std::hypot(a.hi_, b.hi_) * (1.0 + 0x1p-50) + std::fabs(a.lo_) + std::fabs(b.lo_);
    }

  private:
    // a + b = s + e exactly.
    [[gnu::always_inline]] static double twoSum(double a, double b, double& e) {
        const double s = a + b;
        const double bb = s - a;
        e = (a - (s - bb)) + (b - bb);
        return s;
    }
    // a b = p + e exactly (without underflow).
    [[gnu::always_inline]] static double twoProduct(double a, double b, double& e) {
        const double p = a * b;
        double ah = 0.0;
        const double al = split(a, ah);
        double bh = 0.0;
        const double bl = split(b, bh);
        e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
        return p;
    }
    // a = hi + lo, each of at most 26 bits; returns lo.
    [[gnu::always_inline]] static double split(double a, double& hi) {
        const double c = 0x1p27 * a + a;
        hi = c - (c - a);
        return a - hi;
    }
    // The same for |a| >= |b|.
    [[gnu::always_inline]] static double quickTwoSum(double a, double b, double& e) {
        const double s = a + b;
        e = b - (s - a);
        return s;
    }

    double hi_ = 0.0;
    double lo_ = 0.0;
};

inline double toDouble(const DoubleDouble& value) {
    return value.hi() + value.lo();
}

// The nearest double, then the nearest double to what is left.
inline DoubleDouble doubleDoubleOf(mpfr_srcptr value) {
    const double hi = mpfr_get_d(value, MPFR_RNDN);
    mpfr_t rest;
    mpfr_init2(rest, mpfr_get_prec(value));
    mpfr_sub_d(rest, value, hi, MPFR_RNDN);
    const double lo = mpfr_get_d(rest, MPFR_RNDN);
    mpfr_clear(rest);
    return {hi, lo};
}

}  // namespace ixoral::deep
