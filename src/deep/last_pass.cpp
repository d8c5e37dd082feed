#include "deep/last_pass.h"

#include <gmp.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "deep/brute_force.h"
#include "deep/exact.h"
#include "model/fractal_kind.h"

namespace ixoral::deep {
namespace {

static_assert(GMP_NUMB_BITS == 64 && GMP_NAIL_BITS == 0, "whole 64-bit limbs");

// The bits of every number before its binary point, of the top limb's 64. Each value stays below
// 2^31 in magnitude, each sum of two below 2^32: an iterate not yet out lies within |z| < 2, the
// parameter and the start within 16 in each coordinate, and one step from an iterate just out
// (the last one taken) stays below 2^21.
constexpr int kIntegerBits = 32;
// The bits after the point beyond the precision asked for.
constexpr mpfr_prec_t kExtraBits = 32;
// The largest coordinate of a parameter or start this arithmetic takes.
constexpr unsigned long kLargest = 16;
// The escape test in doubles holds where the modulus lies farther than this from 4, relatively:
// the iterate's coordinates in doubles are within 2^-52 of it, and the sum of their squares
// within 2^-50.
constexpr double kTestMargin = 0x1p-28;

// A number held as its sign and its magnitude times 2^fraction, in `limbs` limbs (lowest first)
// and one limb more that stays 0.
struct Number {
    mp_limb_t* magnitude;
    bool negative;
};

class FixedPoint {
  public:
    explicit FixedPoint(mpfr_prec_t precision)
        : limbs_(static_cast<mp_size_t>((precision + kExtraBits + kIntegerBits + 63) / 64)),
          fraction_(64 * limbs_ - kIntegerBits),
          precision_(precision) {}

    mp_size_t limbs() const { return limbs_; }
    long fraction() const { return fraction_; }

    // r = a + b (r may be a or b).
    void add(Number& r, const Number& a, const Number& b) const { addSigned(r, a, b.negative, b); }
    // r = a - b (r may be a or b).
    void subtract(Number& r, const Number& a, const Number& b) const {
        addSigned(r, a, !b.negative, b);
    }

    // r = a b 2^scale, truncated to the grid (r is neither a nor b); scale is 0 or 1.
    void multiply(Number& r, const Number& a, const Number& b, int scale,
                  mp_limb_t* product) const {
        mpn_mul_n(product, a.magnitude, b.magnitude, limbs_);
        // The product has twice the fraction bits after its point: keep it from bit fraction -
        // scale, in limb limbs - 1 (whose lowest bit is bit fraction - 32).
        mpn_rshift(r.magnitude, product + limbs_ - 1, limbs_ + 1, kIntegerBits - scale);
        r.negative = a.negative != b.negative;
    }

    // The value, within 2^-52 of it relatively and 2^-95 absolutely.
    double toDouble(const Number& a) const {
        const double value = static_cast<double>(a.magnitude[limbs_ - 1]) * 0x1p-32 +
                             static_cast<double>(a.magnitude[limbs_ - 2]) * 0x1p-96;
        return a.negative ? -value : value;
    }

    // The nearest number of the grid to v (|v| below 2^31).
    void set(Number& r, mpfr_srcptr v) const {
        Real scaled(mpfr_get_prec(v));
        mpfr_mul_2si(scaled.get(), v, fraction_, MPFR_RNDN);
        mpz_t integer;
        mpz_init(integer);
        mpfr_get_z(integer, scaled.get(), MPFR_RNDN);
        const mp_size_t size = static_cast<mp_size_t>(mpz_size(integer));
        for (mp_size_t i = 0; i <= limbs_; ++i) {
            r.magnitude[i] = i < size ? mpz_getlimbn(integer, i) : 0;
        }
        r.negative = mpz_sgn(integer) < 0;
        mpz_clear(integer);
    }

    // x^2 + y^2 exactly into `sum` (2 limbs + 1 of them, with twice the fraction bits).
    void modulus(const Number& x, const Number& y, mp_limb_t* sum, mp_limb_t* square) const {
        mpn_sqr(sum, x.magnitude, limbs_);
        mpn_sqr(square, y.magnitude, limbs_);
        sum[2 * limbs_] = mpn_add_n(sum, sum, square, 2 * limbs_);
    }

    // Whether x^2 + y^2 >= 4, exactly.
    bool outside(const Number& x, const Number& y, mp_limb_t* sum, mp_limb_t* square) const {
        modulus(x, y, sum, square);
        // 4 is bit 2 fraction + 2 of the sum: bit 2 of its limb 2 limbs - 1, or its carry.
        return sum[2 * limbs_] != 0 || (sum[2 * limbs_ - 1] >> 2) != 0;
    }

    // x^2 + y^2 to the precision asked for, then to the nearest double.
    double modulusSq(const Number& x, const Number& y, mp_limb_t* sum, mp_limb_t* square) const {
        modulus(x, y, sum, square);
        mpz_t integer;
        const mpz_srcptr value = mpz_roinit_n(integer, sum, 2 * limbs_ + 1);
        Real rounded(precision_);
        mpfr_set_z_2exp(rounded.get(), value, -2 * fraction_, MPFR_RNDN);
        return mpfr_get_d(rounded.get(), MPFR_RNDN);
    }

    bool negative(const Number& a) const {
        return a.negative && mpn_zero_p(a.magnitude, limbs_) == 0;
    }

  private:
    void addSigned(Number& r, const Number& a, bool bNegative, const Number& b) const {
        if (a.negative == bNegative) {
            mpn_add_n(r.magnitude, a.magnitude, b.magnitude, limbs_);
            r.negative = a.negative;
        } else if (mpn_cmp(a.magnitude, b.magnitude, limbs_) >= 0) {
            mpn_sub_n(r.magnitude, a.magnitude, b.magnitude, limbs_);
            r.negative = a.negative;
        } else {
            mpn_sub_n(r.magnitude, b.magnitude, a.magnitude, limbs_);
            r.negative = bNegative;
        }
    }

    mp_size_t limbs_;
    long fraction_;
    mpfr_prec_t precision_;
};

bool withinReach(const Real& value) {
    return mpfr_cmpabs_ui(value.get(), kLargest) <= 0;
}

}  // namespace

DeepPixel lastPassPixel(const DeepView& view, int width, int height, int x, int y,
                        mpfr_prec_t precision) {
    const bool parameterPlane = describe(view.kind).plane == Plane::Parameter;
    const bool dragon = describe(view.kind).floatMap == FloatMap::Dragon;
    Real re(precision);
    Real im(precision);
    pixelPoint(view, width, height, x, y, re, im);
    // The map's parameter (c or lambda) and the start.
    Real paramRe(precision);
    Real paramIm(precision);
    Real startRe(precision);
    Real startIm(precision);
    if (parameterPlane) {
        mpfr_set(paramRe.get(), re.get(), MPFR_RNDN);
        mpfr_set(paramIm.get(), im.get(), MPFR_RNDN);
        mpfr_set_d(startRe.get(), dragon ? 0.5 : 0.0, MPFR_RNDN);
        mpfr_set_zero(startIm.get(), 1);
    } else {
        parseNumber(paramRe, view.paramRe);
        parseNumber(paramIm, view.paramIm);
        mpfr_set(startRe.get(), re.get(), MPFR_RNDN);
        mpfr_set(startIm.get(), im.get(), MPFR_RNDN);
    }
    if (!withinReach(startRe) || !withinReach(startIm) || !withinReach(paramRe) ||
        !withinReach(paramIm)) {
        return bruteForcePoint(view, re, im, precision);
    }
    const FixedPoint fixed(precision);
    const auto stride = static_cast<size_t>(fixed.limbs() + 1);
    // Eleven numbers, and the products' and squares' room.
    std::vector<mp_limb_t> store(11 * stride + 2 * (2 * stride));
    Number numbers[11];
    for (size_t i = 0; i < 11; ++i) {
        numbers[i] = {store.data() + i * stride, false};
    }
    mp_limb_t* const product = store.data() + 11 * stride;
    mp_limb_t* const square = product + 2 * stride;
    auto& [zr, zi, pr, pi, sum, difference, u, v, a, b, t] = numbers;
    fixed.set(zr, startRe.get());
    fixed.set(zi, startIm.get());
    fixed.set(pr, paramRe.get());
    fixed.set(pi, paramIm.get());
    DeepPixel pixel;
    const double inner = 4.0 * (1.0 - kTestMargin);
    const double outer = 4.0 * (1.0 + kTestMargin);
    for (int64_t k = 0; k < view.maxIterations; ++k) {
        const double xd = fixed.toDouble(zr);
        const double yd = fixed.toDouble(zi);
        const double modulus = xd * xd + yd * yd;
        const bool escaped =
            modulus >= inner && (modulus > outer || fixed.outside(zr, zi, product, square));
        if (escaped || k + 1 == view.maxIterations) {
            pixel.modulusSq = fixed.modulusSq(zr, zi, product, square);
        }
        // u = x^2 - y^2, v = 2xy.
        fixed.add(sum, zr, zi);
        fixed.subtract(difference, zr, zi);
        fixed.multiply(u, sum, difference, 0, product);
        fixed.multiply(v, zr, zi, 1, product);
        if (dragon) {
            // lambda (a + ib) with a + ib = z (1 - z) = (x - u) + i (y - v).
            fixed.subtract(a, zr, u);
            fixed.subtract(b, zi, v);
            fixed.multiply(zr, pr, a, 0, product);
            fixed.multiply(t, pi, b, 0, product);
            fixed.subtract(zr, zr, t);
            fixed.multiply(zi, pr, b, 0, product);
            fixed.multiply(t, pi, a, 0, product);
            fixed.add(zi, zi, t);
        } else {
            fixed.add(zr, u, pr);
            fixed.add(zi, v, pi);
        }
        pixel.count = k + 1;
        if (escaped) {
            break;
        }
    }
    pixel.imagNegative = fixed.negative(zi);
    return pixel;
}

}  // namespace ixoral::deep
