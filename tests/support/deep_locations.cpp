/*
 * Builds views around points of known dynamics, computing in MPFR and handing the centre over as
 * decimal text. makeView sets or derives the point for the seed, moves it by a fraction of the
 * side and prints it with decimal. The formulas form a chain that works in place: betaOf halves
 * the result of lambdaOf, which takes its root from complexSqrt, so each call replaces the c
 * passed in. The seed for a copy near i leaves this path early, because placeNearI searches for
 * its centre and returns it already printed.
 */
#include "deep_locations.h"

#include <mpfr.h>

#include <string>
#include <vector>

#include "deep/exact.h"
#include "deep_places.h"
#include "model/fractal_kind.h"

namespace ixoral::deep_check {
namespace {

using deep::Real;

// The first call has no buffer and only measures the text; the second fills a buffer with one more
// byte for the terminator. The format is scientific, so `digits` counts the decimals after the
// leading digit, whatever the size of the value.
std::string decimal(const Real& value, int digits) {
    const int length = mpfr_snprintf(nullptr, 0, "%.*Re", digits, value.get());
    std::vector<char> text(static_cast<size_t>(length) + 1);
    mpfr_snprintf(text.data(), text.size(), "%.*Re", digits, value.get());
    return text.data();
}

// sqrt of (re, im) on the principal branch.
void complexSqrt(Real& re, Real& im) {
    const mpfr_prec_t p = re.precision();
    Real modulus(p);
    Real t(p);
    mpfr_hypot(modulus.get(), re.get(), im.get(), MPFR_RNDN);
    // sqrt((|z| + re) / 2) + i sign(im) sqrt((|z| - re) / 2)
    mpfr_add(t.get(), modulus.get(), re.get(), MPFR_RNDN);
    mpfr_div_2ui(t.get(), t.get(), 1, MPFR_RNDN);
    mpfr_sqrt(t.get(), t.get(), MPFR_RNDN);
    // |z| has served the real half by now, so its variable is reused for the imaginary half.
    mpfr_sub(modulus.get(), modulus.get(), re.get(), MPFR_RNDN);
    mpfr_div_2ui(modulus.get(), modulus.get(), 1, MPFR_RNDN);
    mpfr_sqrt(modulus.get(), modulus.get(), MPFR_RNDN);
    // An im of zero takes the positive root: -4 gives 2i.
    if (mpfr_sgn(im.get()) < 0) {
        mpfr_neg(modulus.get(), modulus.get(), MPFR_RNDN);
    }
    // The results are stored last, since both halves read the old re and the sign reads the old
    // im.
    mpfr_set(re.get(), t.get(), MPFR_RNDN);
    mpfr_set(im.get(), modulus.get(), MPFR_RNDN);
}

// (re, im) = lambda with lambda (2 - lambda) / 4 = c: 1 + sqrt(1 - 4c).
void lambdaOf(Real& re, Real& im) {
    // For c = i this forms 1 - 4i, whose root is about 1.6005 - 1.2496i, so lambda is about 2.6005
    // - 1.2496i.
    mpfr_mul_si(re.get(), re.get(), -4, MPFR_RNDN);
    mpfr_mul_si(im.get(), im.get(), -4, MPFR_RNDN);
    mpfr_add_ui(re.get(), re.get(), 1, MPFR_RNDN);
    complexSqrt(re, im);
    mpfr_add_ui(re.get(), re.get(), 1, MPFR_RNDN);
}

// beta = (1 + sqrt(1 - 4c)) / 2, the repelling fixed point of z^2 + c.
void betaOf(Real& re, Real& im) {
    // beta is exactly half of lambda. For c = 0.285 + 0.01i lambda is about 1.0529 - 0.3779i and
    // beta about 0.5265 - 0.1889i.
    lambdaOf(re, im);
    mpfr_div_2ui(re.get(), re.get(), 1, MPFR_RNDN);
    mpfr_div_2ui(im.get(), im.get(), 1, MPFR_RNDN);
}

}  // namespace

const char* seedName(Seed seed) {
    switch (seed) {
        case Seed::MisiurewiczI:
            return "Mandelbrot c=i";
        case Seed::Seahorse:
            return "Mandelbrot seahorse";
        case Seed::JuliaBeta:
            return "Julia beta";
        case Seed::DragonlandI:
            return "Dragonland c=i";
        case Seed::DragonBeta:
            return "dragon beta";
        case Seed::CopyNearI:
            return "Mandelbrot copy";
    }
    return "?";
}

DeepView makeView(Seed seed, int sideExponent, int64_t maxIterations) {
    // A decimal digit needs about 3.322 bits, so 3.33 per digit resolves the side and 128 bits
    // remain for rounding. A side of 1e-100 gives about 461 bits, and a centre printed to 130
    // decimals.
    const mpfr_prec_t p = static_cast<mpfr_prec_t>(sideExponent * 3.33 + 128);
    const int digits = sideExponent + 30;
    Real re(p);
    Real im(p);
    Real cRe(p);
    Real cIm(p);
    DeepView view;
    view.maxIterations = maxIterations;
    if (seed == Seed::CopyNearI) {
        // The depth is half the exponent because a copy at distance d from i has a size of about d
        // squared. The division drops the remainder, so exponent 101 also gives depth 50.
        const Place place = placeNearI(sideExponent / 2);
        view.kind = FractalKind::Mandelbrot;
        view.centreRe = place.re;
        view.centreIm = place.im;
        view.side = "1e-" + std::to_string(sideExponent);
        return view;
    }
    // Each case leaves the unshifted point in re and im; the shift and the printing after the
    // switch are common to them.
    switch (seed) {
        case Seed::CopyNearI:
        case Seed::MisiurewiczI:
            view.kind = FractalKind::Mandelbrot;
            mpfr_set_si(re.get(), 0, MPFR_RNDN);
            mpfr_set_si(im.get(), 1, MPFR_RNDN);
            break;
        case Seed::Seahorse:
            view.kind = FractalKind::Mandelbrot;
            mpfr_set_str(re.get(), "-0.743643887037151", 10, MPFR_RNDN);
            mpfr_set_str(im.get(), "0.131825904205330", 10, MPFR_RNDN);
            break;
        case Seed::JuliaBeta:
            view.kind = FractalKind::Julia;
            view.paramRe = "0.285";
            view.paramIm = "0.01";
            mpfr_set_str(re.get(), "0.285", 10, MPFR_RNDN);
            mpfr_set_str(im.get(), "0.01", 10, MPFR_RNDN);
            betaOf(re, im);
            break;
        case Seed::DragonlandI:
            view.kind = FractalKind::Dragonland;
            mpfr_set_si(re.get(), 0, MPFR_RNDN);
            mpfr_set_si(im.get(), 1, MPFR_RNDN);
            lambdaOf(re, im);
            break;
        case Seed::DragonBeta: {
            view.kind = FractalKind::Dragon;
            // lambda of c = 0.285 + 0.01i, and z = 1/2 - beta / lambda.
            mpfr_set_str(cRe.get(), "0.285", 10, MPFR_RNDN);
            mpfr_set_str(cIm.get(), "0.01", 10, MPFR_RNDN);
            lambdaOf(cRe, cIm);
            view.paramRe = decimal(cRe, 40);
            view.paramIm = decimal(cIm, 40);
            // The parameter as the view states it, exactly.
            mpfr_set_str(cRe.get(), view.paramRe.c_str(), 10, MPFR_RNDN);
            mpfr_set_str(cIm.get(), view.paramIm.c_str(), 10, MPFR_RNDN);
            // c of that lambda, and its beta.
            Real t(p);
            Real u(p);
            Real sr(p);
            Real si(p);
            // With t + iu = 2 - lambda, the products below form lambda (2 - lambda) / 4, the real
            // part from sr - si and the imaginary part from sr + si.
            mpfr_ui_sub(t.get(), 2, cRe.get(), MPFR_RNDN);
            mpfr_neg(u.get(), cIm.get(), MPFR_RNDN);
            mpfr_mul(sr.get(), cRe.get(), t.get(), MPFR_RNDN);
            mpfr_mul(si.get(), cIm.get(), u.get(), MPFR_RNDN);
            mpfr_sub(re.get(), sr.get(), si.get(), MPFR_RNDN);
            mpfr_mul(sr.get(), cRe.get(), u.get(), MPFR_RNDN);
            mpfr_mul(si.get(), cIm.get(), t.get(), MPFR_RNDN);
            mpfr_add(im.get(), sr.get(), si.get(), MPFR_RNDN);
            mpfr_div_2ui(re.get(), re.get(), 2, MPFR_RNDN);
            mpfr_div_2ui(im.get(), im.get(), 2, MPFR_RNDN);
            betaOf(re, im);
            // z = 1/2 - w / lambda
            Real n(p);
            // The division multiplies w by the conjugate of lambda and divides by n = |lambda|^2.
            mpfr_sqr(n.get(), cRe.get(), MPFR_RNDN);
            mpfr_fma(n.get(), cIm.get(), cIm.get(), n.get(), MPFR_RNDN);
            mpfr_mul(sr.get(), re.get(), cRe.get(), MPFR_RNDN);
            mpfr_fma(sr.get(), im.get(), cIm.get(), sr.get(), MPFR_RNDN);
            mpfr_mul(si.get(), im.get(), cRe.get(), MPFR_RNDN);
            mpfr_mul(t.get(), re.get(), cIm.get(), MPFR_RNDN);
            mpfr_sub(si.get(), si.get(), t.get(), MPFR_RNDN);
            mpfr_div(sr.get(), sr.get(), n.get(), MPFR_RNDN);
            mpfr_div(si.get(), si.get(), n.get(), MPFR_RNDN);
            // 1 - 4c is (lambda - 1)^2 and lambda - 1 has a positive real part, so beta equals
            // lambda / 2 and this z is 0 up to rounding.
            mpfr_d_sub(re.get(), 0.5, sr.get(), MPFR_RNDN);
            mpfr_neg(im.get(), si.get(), MPFR_RNDN);
            break;
        }
    }
    // Off the point by (0.1234, 0.0567) sides.
    Real side(p);
    // The side is parsed from text at full precision, as a double cannot hold a value such as
    // 1e-400.
    mpfr_set_str(side.get(), ("1e-" + std::to_string(sideExponent)).c_str(), 10, MPFR_RNDN);
    Real shift(p);
    mpfr_mul_d(shift.get(), side.get(), 0.1234, MPFR_RNDN);
    mpfr_add(re.get(), re.get(), shift.get(), MPFR_RNDN);
    mpfr_mul_d(shift.get(), side.get(), 0.0567, MPFR_RNDN);
    mpfr_add(im.get(), im.get(), shift.get(), MPFR_RNDN);
    view.centreRe = decimal(re, digits);
    view.centreIm = decimal(im, digits);
    view.side = "1e-" + std::to_string(sideExponent);
    return view;
}

}  // namespace ixoral::deep_check
