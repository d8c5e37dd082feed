/*
 * Locates a small copy near i and a point within it. A disc around the starting point yields a
 * period, Newton's method moves re and im to the nucleus, and the copy's scale then carries a
 * fixed point of the whole set into the copy.
 */
#include "deep_places.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "deep/exact.h"
#include "deep_minibrots.h"

namespace ixoral::deep_check {

using deep::Real;

Place placeNearI(int depth) {
    // For depth 50 this is 600 bits. nucleus settles to about 450 of them, which covers the
    // roughly 130 digits printed for a copy of size 1e-100.
    const mpfr_prec_t bits = static_cast<mpfr_prec_t>(depth) * 8 + 200;
    Real re(bits), im(bits), sRe(bits), sIm(bits), t(bits), hRe(bits), hIm(bits);
    mpfr_set_str(re.get(), ("0.3e-" + std::to_string(depth)).c_str(), 10, MPFR_RNDN);
    mpfr_set_str(t.get(), ("0.2e-" + std::to_string(depth)).c_str(), 10, MPFR_RNDN);
    mpfr_add_ui(im.get(), t.get(), 1, MPFR_RNDN);
    Place place;
    place.period = discPeriod(re, im, -(depth - 1), 10000000);
    // A period of 0 stops the test before nucleus runs.
    if (place.period == 0 || !nucleus(re, im, place.period)) {
        throw std::runtime_error("no nucleus near i at depth " + std::to_string(depth));
    }
    copyScale(re, im, place.period, sRe, sIm);
    mpfr_hypot(t.get(), sRe.get(), sIm.get(), MPFR_RNDN);
    long e = 0;
    const double m = mpfr_get_d_2exp(&e, t.get(), MPFR_RNDN);
    // The logarithm is built from mantissa and exponent, so sizes too small for a double still
    // work: 0.5 and -331 give about -99.94.
    place.log10Size = std::log10(m) + static_cast<double>(e) * std::log10(2.0);
    mpfr_set_str(hRe.get(), "-0.743643887037151", 10, MPFR_RNDN);
    mpfr_set_str(hIm.get(), "0.131825904205330", 10, MPFR_RNDN);
    // nucleus + s h
    mpfr_mul(t.get(), sRe.get(), hRe.get(), MPFR_RNDN);
    // This leaves the negated real part of s h in t, so the subtraction below adds it.
    mpfr_fms(t.get(), sIm.get(), hIm.get(), t.get(), MPFR_RNDN);
    mpfr_sub(re.get(), re.get(), t.get(), MPFR_RNDN);
    mpfr_mul(t.get(), sRe.get(), hIm.get(), MPFR_RNDN);
    mpfr_fma(t.get(), sIm.get(), hRe.get(), t.get(), MPFR_RNDN);
    mpfr_add(im.get(), im.get(), t.get(), MPFR_RNDN);
    const int digits = static_cast<int>(-place.log10Size) + 30;
    const auto text = [digits](const Real& value) {
        const int length = mpfr_snprintf(nullptr, 0, "%.*Re", digits, value.get());
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        mpfr_snprintf(buffer.data(), buffer.size(), "%.*Re", digits, value.get());
        return std::string(buffer.data());
    };
    place.re = text(re);
    place.im = text(im);
    return place;
}

}  // namespace ixoral::deep_check
