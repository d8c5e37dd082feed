/*
 * Iterates the squaring map in MPFR at the precision of c and hands every iterate to a callback,
 * which does its own rounding. The orbit ends at its length, at an iterate the end test accepts,
 * or on cancel.
 */
#include "deep/reference_orbit.h"

namespace ixoral::deep {
namespace {

// From about 2000 bits two multiplications, (x + y)(x - y) and xy, are quicker than two squares
// and a product.
constexpr mpfr_prec_t kTwoProductBits = 2000;

}  // namespace

bool iterateReference(const Real& startRe, const Real& startIm, const Real& cRe, const Real& cIm,
                      int64_t length, const OrbitEnd& ends, const std::atomic<bool>* cancel,
                      const std::function<void(mpfr_srcptr re, mpfr_srcptr im)>& emit) {
    const mpfr_prec_t precision = cRe.precision();
    const bool twoProducts = precision >= kTwoProductBits;
    Real x(precision);
    Real y(precision);
    Real s(precision);
    Real t(precision);
    Real u(precision);
    mpfr_set(x.get(), startRe.get(), MPFR_RNDN);
    mpfr_set(y.get(), startIm.get(), MPFR_RNDN);
    for (int64_t n = 0; n < length; ++n) {
        emit(x.get(), y.get());
        // The start is never tested, so an orbit may begin at a point that `ends` would accept.
        if (n > 0 && ends(mpfr_get_d(x.get(), MPFR_RNDN), mpfr_get_d(y.get(), MPFR_RNDN))) {
            break;
        }
        // Polled once in 1024 steps, first at n = 1023, so shorter orbits never see a cancel.
        if ((n & 1023) == 1023 && cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
            return false;
        }
        if (twoProducts) {
            mpfr_add(s.get(), x.get(), y.get(), MPFR_RNDN);
            mpfr_sub(t.get(), x.get(), y.get(), MPFR_RNDN);
            // Taken before x is overwritten: from 1 + 2i, s = 3, t = -1 and u = 2 give x = -3, y =
            // 4.
            mpfr_mul(u.get(), x.get(), y.get(), MPFR_RNDN);
            mpfr_mul(x.get(), s.get(), t.get(), MPFR_RNDN);
        } else {
            mpfr_sqr(s.get(), x.get(), MPFR_RNDN);
            mpfr_sqr(t.get(), y.get(), MPFR_RNDN);
            mpfr_mul(u.get(), x.get(), y.get(), MPFR_RNDN);
            mpfr_sub(x.get(), s.get(), t.get(), MPFR_RNDN);
        }
        mpfr_add(x.get(), x.get(), cRe.get(), MPFR_RNDN);
        mpfr_mul_2ui(y.get(), u.get(), 1, MPFR_RNDN);
        mpfr_add(y.get(), y.get(), cIm.get(), MPFR_RNDN);
    }
    return true;
}

}  // namespace ixoral::deep
