#include "frontend/movie/flight_path.h"

#include <mpfr.h>

#include <algorithm>
#include <string>

#include "deep/exact.h"

namespace ixoral::movie {

namespace {

using deep::Real;

// The bits beyond the depth of the views (the ratio of the largest number to the smallest side)
// that the path carries: what the hyperbolic functions lose to cancellation near either end,
// and the decimals' share of the side.
constexpr mpfr_prec_t kGuardBits = 128;
// The centre's decimals place it to this many bits below the side.
constexpr mpfr_prec_t kCentreBitsBelowSide = 64;
// The side's decimals: as many as it needs to change smoothly from frame to frame.
constexpr size_t kSideDigits = 21;

// The exponent (of 2) of a decimal, read roughly; the smallest for zero.
mpfr_exp_t exponentOf(const std::string& text) {
    Real value(64);
    if (!deep::parseNumber(value, text) || mpfr_zero_p(value.get()) != 0) {
        return mpfr_get_emin();
    }
    return mpfr_get_exp(value.get());
}

mpfr_prec_t pathBits(const FlightView& from, const FlightView& to) {
    mpfr_exp_t largest = 1;
    for (const std::string* text : {&from.centreReal, &from.centreImag, &from.side, &to.centreReal,
                                    &to.centreImag, &to.side}) {
        largest = std::max(largest, exponentOf(*text));
    }
    const mpfr_exp_t smallest = std::min(exponentOf(from.side), exponentOf(to.side));
    const mpfr_exp_t depth = std::clamp<mpfr_exp_t>(largest - smallest, 0, 1 << 24);
    return static_cast<mpfr_prec_t>(depth) + kGuardBits;
}

void read(Real& into, const std::string& text) {
    if (!deep::parseNumber(into, text)) {
        mpfr_set_zero(into.get(), 1);
    }
}

// A number as the shortest decimal of `digits` significant digits that rounds to it: plain
// where it is near 1, else with an exponent.
std::string decimal(const Real& value, size_t digits) {
    if (mpfr_zero_p(value.get()) != 0) {
        return "0";
    }
    mpfr_exp_t exponent = 0;
    char* raw = mpfr_get_str(nullptr, &exponent, 10, digits, value.get(), MPFR_RNDN);
    std::string text(raw);
    mpfr_free_str(raw);
    const bool negative = text.front() == '-';
    std::string mantissa = negative ? text.substr(1) : text;
    // The value is 0.mantissa x 10^exponent.
    const size_t kept = mantissa.find_last_not_of('0');
    mantissa.resize(kept == std::string::npos ? 1 : kept + 1);
    const auto length = static_cast<mpfr_exp_t>(mantissa.size());
    std::string out = negative ? "-" : "";
    if (exponent > 0 && exponent <= 24) {
        if (exponent >= length) {
            out += mantissa + std::string(static_cast<size_t>(exponent - length), '0');
        } else {
            out += mantissa.substr(0, static_cast<size_t>(exponent)) + "." +
                   mantissa.substr(static_cast<size_t>(exponent));
        }
    } else if (exponent <= 0 && exponent >= -4) {
        out += "0." + std::string(static_cast<size_t>(-exponent), '0') + mantissa;
    } else {
        out += mantissa.substr(0, 1);
        if (mantissa.size() > 1) {
            out += "." + mantissa.substr(1);
        }
        out += "e" + std::to_string(exponent - 1);
    }
    return out;
}

// The significant digits that write `centre` to kCentreBitsBelowSide bits below `side`.
size_t centreDigits(const Real& centre, const Real& side) {
    if (mpfr_zero_p(centre.get()) != 0) {
        return 1;
    }
    const mpfr_exp_t bits = std::max<mpfr_exp_t>(
        mpfr_get_exp(centre.get()) - mpfr_get_exp(side.get()) + kCentreBitsBelowSide, 1);
    // log10(2) < 0.30103: a digit for every 3.3 bits, and one more.
    return static_cast<size_t>(bits) * 30103 / 100000 + 2;
}

}  // namespace

FlightView pathView(const FlightView& from, const FlightView& to, double fraction) {
    if (fraction <= 0.0) {
        return from;
    }
    if (fraction >= 1.0) {
        return to;
    }
    const mpfr_prec_t bits = pathBits(from, to);
    Real x0(bits), y0(bits), w0(bits), x1(bits), y1(bits), w1(bits);
    read(x0, from.centreReal);
    read(y0, from.centreImag);
    read(w0, from.side);
    read(x1, to.centreReal);
    read(y1, to.centreImag);
    read(w1, to.side);
    Real dx(bits), dy(bits), d(bits), f(bits), t(bits), share(bits), side(bits);
    mpfr_sub(dx.get(), x1.get(), x0.get(), MPFR_RNDN);
    mpfr_sub(dy.get(), y1.get(), y0.get(), MPFR_RNDN);
    mpfr_hypot(d.get(), dx.get(), dy.get(), MPFR_RNDN);
    mpfr_set_d(f.get(), fraction, MPFR_RNDN);
    // The least of the two sides, times 1e-9: a pan shorter than this is none.
    mpfr_min(t.get(), w0.get(), w1.get(), MPFR_RNDN);
    mpfr_mul_d(t.get(), t.get(), 1e-9, MPFR_RNDN);
    if (mpfr_lessequal_p(d.get(), t.get()) != 0) {
        // No way to go but in or out: the side changes exponentially, the centre moves with the
        // same share of the way in the logarithm of the side.
        Real ratio(bits), logRatio(bits);
        mpfr_div(ratio.get(), w1.get(), w0.get(), MPFR_RNDN);
        mpfr_log(logRatio.get(), ratio.get(), MPFR_RNDN);
        mpfr_mul(t.get(), f.get(), logRatio.get(), MPFR_RNDN);
        mpfr_exp(side.get(), t.get(), MPFR_RNDN);
        mpfr_mul(side.get(), side.get(), w0.get(), MPFR_RNDN);
        if (mpfr_cmp_ui(ratio.get(), 1) == 0) {
            mpfr_set(share.get(), f.get(), MPFR_RNDN);
        } else {
            mpfr_expm1(share.get(), t.get(), MPFR_RNDN);
            mpfr_sub_ui(ratio.get(), ratio.get(), 1, MPFR_RNDN);
            mpfr_div(share.get(), share.get(), ratio.get(), MPFR_RNDN);
        }
    } else {
        // The trade between zooming and panning; sqrt(2) is the value van Wijk and Nuij's user
        // study found pleasant: rho^2 = 2, rho^4 = 4.
        Real b0(bits), b1(bits), r0(bits), r1(bits), sq(bits), s(bits), u(bits);
        // b0 = (w1^2 - w0^2 + 4 d^2) / (4 w0 d), b1 = (w1^2 - w0^2 - 4 d^2) / (4 w1 d).
        mpfr_sqr(sq.get(), w1.get(), MPFR_RNDN);
        mpfr_sqr(t.get(), w0.get(), MPFR_RNDN);
        mpfr_sub(sq.get(), sq.get(), t.get(), MPFR_RNDN);
        mpfr_sqr(t.get(), d.get(), MPFR_RNDN);
        mpfr_mul_ui(t.get(), t.get(), 4, MPFR_RNDN);
        mpfr_add(b0.get(), sq.get(), t.get(), MPFR_RNDN);
        mpfr_sub(b1.get(), sq.get(), t.get(), MPFR_RNDN);
        mpfr_mul(t.get(), w0.get(), d.get(), MPFR_RNDN);
        mpfr_mul_ui(t.get(), t.get(), 4, MPFR_RNDN);
        mpfr_div(b0.get(), b0.get(), t.get(), MPFR_RNDN);
        mpfr_mul(t.get(), w1.get(), d.get(), MPFR_RNDN);
        mpfr_mul_ui(t.get(), t.get(), 4, MPFR_RNDN);
        mpfr_div(b1.get(), b1.get(), t.get(), MPFR_RNDN);
        // r = ln(-b + sqrt(b^2 + 1)) = -asinh(b).
        mpfr_asinh(r0.get(), b0.get(), MPFR_RNDN);
        mpfr_neg(r0.get(), r0.get(), MPFR_RNDN);
        mpfr_asinh(r1.get(), b1.get(), MPFR_RNDN);
        mpfr_neg(r1.get(), r1.get(), MPFR_RNDN);
        // rho s + r0 = r0 + fraction (r1 - r0): the arc length s travelled at constant speed.
        mpfr_sub(s.get(), r1.get(), r0.get(), MPFR_RNDN);
        mpfr_mul(s.get(), s.get(), f.get(), MPFR_RNDN);
        mpfr_add(s.get(), s.get(), r0.get(), MPFR_RNDN);
        // u = w0 / rho^2 (cosh r0 tanh(rho s + r0) - sinh r0), w = w0 cosh r0 / cosh(rho s + r0).
        Real c0(bits), s0(bits);
        mpfr_sinh_cosh(s0.get(), c0.get(), r0.get(), MPFR_RNDN);
        mpfr_tanh(u.get(), s.get(), MPFR_RNDN);
        mpfr_mul(u.get(), u.get(), c0.get(), MPFR_RNDN);
        mpfr_sub(u.get(), u.get(), s0.get(), MPFR_RNDN);
        mpfr_mul(u.get(), u.get(), w0.get(), MPFR_RNDN);
        mpfr_div_ui(u.get(), u.get(), 2, MPFR_RNDN);
        mpfr_div(share.get(), u.get(), d.get(), MPFR_RNDN);
        mpfr_cosh(t.get(), s.get(), MPFR_RNDN);
        mpfr_mul(side.get(), w0.get(), c0.get(), MPFR_RNDN);
        mpfr_div(side.get(), side.get(), t.get(), MPFR_RNDN);
    }
    mpfr_fma(x0.get(), dx.get(), share.get(), x0.get(), MPFR_RNDN);
    mpfr_fma(y0.get(), dy.get(), share.get(), y0.get(), MPFR_RNDN);
    return {decimal(x0, centreDigits(x0, side)), decimal(y0, centreDigits(y0, side)),
            decimal(side, kSideDigits)};
}

const FlightKey& keyAt(const Flight& flight, double seconds) {
    // The first key after `seconds`; the one before it holds (the first one before its time).
    const auto after =
        std::upper_bound(flight.keys.begin() + 1, flight.keys.end(), seconds,
                         [](double time, const FlightKey& key) { return time < key.seconds; });
    return *(after - 1);
}

FlightView viewAt(const Flight& flight, double seconds) {
    const FlightKey& from = keyAt(flight, seconds);
    if (seconds <= from.seconds || &from == &flight.keys.back()) {
        return from.view;
    }
    const FlightKey& to = *(&from + 1);
    const double fraction = (seconds - from.seconds) / (to.seconds - from.seconds);
    return pathView(from.view, to.view, fraction);
}

}  // namespace ixoral::movie
