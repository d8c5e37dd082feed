/*
 * Finds small copies of the Mandelbrot set by iterating z^2 + c from 0 in MPFR. discPeriod
 * supplies the period that nucleus needs, and nucleus refines c to the centre that copyScale
 * expects, so the three are used in that order. The first two share stepWithSlope, which carries
 * the derivative along with the orbit, while copyScale runs its own loop because it needs products
 * of 2z instead. Working precision comes from cRe, so the caller decides it when creating that
 * number.
 */
#include "deep_minibrots.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ixoral::deep_check {

using deep::Real;

namespace {

// One step of z = z^2 + c with its slope dz/dc: dz = 2 z dz + 1 (t and u are scratch).
void stepWithSlope(Real& x, Real& y, Real& dx, Real& dy, const Real& cRe, const Real& cIm, Real& t,
                   Real& u) {
    // The slope must use z from before the step, so it comes first. Both parts of z dz are
    // complete in t and u before dx is overwritten. At c = i the first two steps give z = i, dz =
    // 1 and then z = -1 + i, dz = 1 + 2i.
    mpfr_mul(t.get(), x.get(), dx.get(), MPFR_RNDN);
    mpfr_mul(u.get(), y.get(), dy.get(), MPFR_RNDN);
    mpfr_sub(t.get(), t.get(), u.get(), MPFR_RNDN);
    mpfr_mul(u.get(), x.get(), dy.get(), MPFR_RNDN);
    mpfr_fma(u.get(), y.get(), dx.get(), u.get(), MPFR_RNDN);
    mpfr_mul_2ui(dx.get(), t.get(), 1, MPFR_RNDN);
    mpfr_add_ui(dx.get(), dx.get(), 1, MPFR_RNDN);
    mpfr_mul_2ui(dy.get(), u.get(), 1, MPFR_RNDN);
    // The squares are saved before y changes, and y is updated before x because 2xy needs the old
    // x.
    mpfr_sqr(t.get(), x.get(), MPFR_RNDN);
    mpfr_sqr(u.get(), y.get(), MPFR_RNDN);
    mpfr_mul(y.get(), x.get(), y.get(), MPFR_RNDN);
    mpfr_mul_2ui(y.get(), y.get(), 1, MPFR_RNDN);
    mpfr_add(y.get(), y.get(), cIm.get(), MPFR_RNDN);
    mpfr_sub(x.get(), t.get(), u.get(), MPFR_RNDN);
    mpfr_add(x.get(), x.get(), cRe.get(), MPFR_RNDN);
}

}  // namespace

// The radius is passed as its decimal exponent, so it may be far below the range of a double.
// Example with c = -0.95 and exponent -1: at n = 1 |z| = 0.95 is not below 0.1, at n = 2 |z| =
// 0.0475 is below 0.9 times 0.1, so the result is 2.
int64_t discPeriod(const Real& cRe, const Real& cIm, double radiusExponent10, int64_t maxPeriod) {
    const mpfr_prec_t p = cRe.precision();
    Real x(p), y(p), dx(p), dy(p), t(p), u(p);
    mpfr_set_zero(x.get(), 1);
    mpfr_set_zero(y.get(), 1);
    mpfr_set_zero(dx.get(), 1);
    mpfr_set_zero(dy.get(), 1);
    const double log2Radius = radiusExponent10 * std::log2(10.0);
    for (int64_t n = 1; n <= maxPeriod; ++n) {
        stepWithSlope(x, y, dx, dy, cRe, cIm, t, u);
        // log2 |z| < log2 |dz| + log2 radius
        long ez = 0, ed = 0;
        mpfr_hypot(t.get(), x.get(), y.get(), MPFR_RNDN);
        mpfr_hypot(u.get(), dx.get(), dy.get(), MPFR_RNDN);
        // Splitting into mantissa and binary exponent keeps the logarithms finite where |dz|
        // itself would overflow a double.
        const double mz = mpfr_get_d_2exp(&ez, t.get(), MPFR_RNDN);
        const double md = mpfr_get_d_2exp(&ed, u.get(), MPFR_RNDN);
        if (mpfr_zero_p(t.get()) || std::log2(mz) + static_cast<double>(ez) <
                                        std::log2(md) + static_cast<double>(ed) + log2Radius) {
            return n;
        }
        // t still holds |z|. For |c| up to 2 an orbit beyond 4 only grows, so the search ends; the
        // hit test above has already had its chance at this n.
        if (mpfr_cmp_ui(t.get(), 4) > 0) {
            return 0;
        }
    }
    return 0;
}

bool nucleus(Real& cRe, Real& cIm, int64_t period) {
    const mpfr_prec_t p = cRe.precision();
    Real x(p), y(p), dx(p), dy(p), t(p), u(p), n(p);
    for (int attempt = 0; attempt < 400; ++attempt) {
        // c has moved since the last attempt, so the orbit and its slope start again from 0.
        mpfr_set_zero(x.get(), 1);
        mpfr_set_zero(y.get(), 1);
        mpfr_set_zero(dx.get(), 1);
        mpfr_set_zero(dy.get(), 1);
        for (int64_t i = 0; i < period; ++i) {
            stepWithSlope(x, y, dx, dy, cRe, cIm, t, u);
        }
        // c -= z / dz = z conj(dz) / |dz|^2
        mpfr_sqr(n.get(), dx.get(), MPFR_RNDN);
        mpfr_fma(n.get(), dy.get(), dy.get(), n.get(), MPFR_RNDN);
        // t becomes the real and u the imaginary part of the correction; x may serve as scratch
        // once t is formed. For period 2 from c = -0.95, z = -0.0475 and dz = -0.9 move c to about
        // -1.00278, and the next attempt to about -1.00001.
        mpfr_mul(t.get(), x.get(), dx.get(), MPFR_RNDN);
        mpfr_fma(t.get(), y.get(), dy.get(), t.get(), MPFR_RNDN);
        mpfr_mul(u.get(), y.get(), dx.get(), MPFR_RNDN);
        mpfr_mul(x.get(), x.get(), dy.get(), MPFR_RNDN);
        mpfr_sub(u.get(), u.get(), x.get(), MPFR_RNDN);
        mpfr_div(t.get(), t.get(), n.get(), MPFR_RNDN);
        mpfr_div(u.get(), u.get(), n.get(), MPFR_RNDN);
        mpfr_sub(cRe.get(), cRe.get(), t.get(), MPFR_RNDN);
        mpfr_sub(cIm.get(), cIm.get(), u.get(), MPFR_RNDN);
        // Settled when the correction is below 2^(-3p/4) of |c|: the rounding of the orbit keeps
        // the last steps from going much further.
        mpfr_hypot(t.get(), t.get(), u.get(), MPFR_RNDN);
        // The correction is already applied when it is tested. Zeros are handled apart because
        // MPFR defines no exponent for them. With 600 bits and c near i, whose larger part has
        // exponent 1, the correction's exponent must be below -449.
        if (mpfr_zero_p(t.get()) ||
            mpfr_get_exp(t.get()) <
                -static_cast<long>(p) * 3 / 4 +
                    std::max<long>(mpfr_zero_p(cRe.get()) ? 0 : mpfr_get_exp(cRe.get()),
                                   mpfr_zero_p(cIm.get()) ? 0 : mpfr_get_exp(cIm.get()))) {
            return true;
        }
    }
    return false;
}

void copyScale(const Real& cRe, const Real& cIm, int64_t period, Real& sRe, Real& sIm) {
    const mpfr_prec_t p = cRe.precision();
    Real x(p), y(p), lr(p), li(p), br(p), bi(p), t(p), u(p), n(p);
    mpfr_set_zero(x.get(), 1);
    mpfr_set_zero(y.get(), 1);
    // l and b start at 1, the empty product and its reciprocal. For period 1 the loop does not run
    // and the scale is 1, the whole set itself.
    mpfr_set_ui(lr.get(), 1, MPFR_RNDN);
    mpfr_set_zero(li.get(), 1);
    mpfr_set_ui(br.get(), 1, MPFR_RNDN);
    mpfr_set_zero(bi.get(), 1);
    // Starting at 1 leaves out z_0 = 0, whose factor would make the product zero. For period 2 at
    // c = -1, l = -2 and b = 1 - 1/2, so the scale is 1 / (0.5 * 4) = 0.5.
    for (int64_t i = 1; i < period; ++i) {
        mpfr_sqr(t.get(), x.get(), MPFR_RNDN);
        mpfr_sqr(u.get(), y.get(), MPFR_RNDN);
        mpfr_mul(y.get(), x.get(), y.get(), MPFR_RNDN);
        mpfr_mul_2ui(y.get(), y.get(), 1, MPFR_RNDN);
        mpfr_add(y.get(), y.get(), cIm.get(), MPFR_RNDN);
        mpfr_sub(x.get(), t.get(), u.get(), MPFR_RNDN);
        mpfr_add(x.get(), x.get(), cRe.get(), MPFR_RNDN);
        // l = 2 z l
        mpfr_mul(t.get(), x.get(), lr.get(), MPFR_RNDN);
        mpfr_mul(u.get(), y.get(), li.get(), MPFR_RNDN);
        mpfr_sub(t.get(), t.get(), u.get(), MPFR_RNDN);
        mpfr_mul(u.get(), x.get(), li.get(), MPFR_RNDN);
        mpfr_fma(u.get(), y.get(), lr.get(), u.get(), MPFR_RNDN);
        mpfr_mul_2ui(lr.get(), t.get(), 1, MPFR_RNDN);
        mpfr_mul_2ui(li.get(), u.get(), 1, MPFR_RNDN);
        // b += 1 / l
        mpfr_sqr(n.get(), lr.get(), MPFR_RNDN);
        mpfr_fma(n.get(), li.get(), li.get(), n.get(), MPFR_RNDN);
        mpfr_div(t.get(), lr.get(), n.get(), MPFR_RNDN);
        mpfr_div(u.get(), li.get(), n.get(), MPFR_RNDN);
        mpfr_add(br.get(), br.get(), t.get(), MPFR_RNDN);
        // The reciprocal of l is its conjugate over |l|^2, hence the subtraction for the imaginary
        // part.
        mpfr_sub(bi.get(), bi.get(), u.get(), MPFR_RNDN);
    }
    // s = 1 / (b l^2)
    mpfr_sqr(t.get(), lr.get(), MPFR_RNDN);
    mpfr_sqr(u.get(), li.get(), MPFR_RNDN);
    mpfr_sub(t.get(), t.get(), u.get(), MPFR_RNDN);
    mpfr_mul(u.get(), lr.get(), li.get(), MPFR_RNDN);
    mpfr_mul_2ui(u.get(), u.get(), 1, MPFR_RNDN);
    // (t + iu)(br + i bi)
    mpfr_mul(x.get(), t.get(), br.get(), MPFR_RNDN);
    mpfr_mul(y.get(), u.get(), bi.get(), MPFR_RNDN);
    mpfr_sub(x.get(), x.get(), y.get(), MPFR_RNDN);
    mpfr_mul(y.get(), t.get(), bi.get(), MPFR_RNDN);
    mpfr_fma(y.get(), u.get(), br.get(), y.get(), MPFR_RNDN);
    mpfr_sqr(n.get(), x.get(), MPFR_RNDN);
    mpfr_fma(n.get(), y.get(), y.get(), n.get(), MPFR_RNDN);
    mpfr_div(sRe.get(), x.get(), n.get(), MPFR_RNDN);
    mpfr_div(sIm.get(), y.get(), n.get(), MPFR_RNDN);
    mpfr_neg(sIm.get(), sIm.get(), MPFR_RNDN);
}

}  // namespace ixoral::deep_check
