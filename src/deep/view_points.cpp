#include "deep/view_points.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "deep/exact.h"
#include "iterate/region_steps.h"

namespace ixoral::deep {
namespace {

// Wide enough for the exact sum of any two doubles, and one of them times 320.
constexpr mpfr_prec_t kExactBits = 2240;

// The exact decimal value of `value` (a sum of doubles has a finite one), trailing zeros dropped.
std::string exactDecimal(const Real& value) {
    if (mpfr_zero_p(value.get())) {
        return "0";
    }
    const int length = mpfr_snprintf(nullptr, 0, "%.1200Re", value.get());
    std::vector<char> text(static_cast<size_t>(length) + 1);
    mpfr_snprintf(text.data(), text.size(), "%.1200Re", value.get());
    std::string digits(text.data());
    const size_t e = digits.find('e');
    std::string mantissa = digits.substr(0, e);
    const std::string exponent = digits.substr(e);
    while (mantissa.back() == '0') {
        mantissa.pop_back();
    }
    if (mantissa.back() == '.') {
        mantissa.pop_back();
    }
    return exponent == "e+00" ? mantissa : mantissa + exponent;
}

std::string exactDecimal(double value) {
    Real exact(kExactBits);
    mpfr_set_d(exact.get(), value, MPFR_RNDN);
    return exactDecimal(exact);
}

// start + count x step, exactly.
std::string exactSum(double start, long count, double step) {
    Real sum(kExactBits);
    Real offset(kExactBits);
    mpfr_set_d(sum.get(), start, MPFR_RNDN);
    mpfr_set_d(offset.get(), step, MPFR_RNDN);
    mpfr_mul_si(offset.get(), offset.get(), count, MPFR_RNDN);
    mpfr_add(sum.get(), sum.get(), offset.get(), MPFR_RNDN);
    return exactDecimal(sum);
}

double nearest(const std::string& text) {
    Real value(kExactBits);
    parseNumber(value, text);
    return mpfr_get_d(value.get(), MPFR_RNDN);
}

}  // namespace

DeepView deepViewOf(const FractalState& state) {
    const std::optional<FractalKind> kind = computedKind(state.fractalType);
    if (!kind) {
        throw std::invalid_argument("not a kind that is computed: " +
                                    std::to_string(state.fractalType));
    }
    const RegionSteps steps = computeSteps(state.fractalType, state.imagSide);
    DeepView view;
    view.kind = *kind;
    view.centreRe = exactSum(state.realStart, 320, steps.realStep);
    view.centreIm = exactSum(state.imagStart, -175, steps.imagStep);
    view.side = exactDecimal(state.imagSide);
    if (describe(*kind).plane == Plane::Start) {
        view.paramRe = exactDecimal(state.paramReal);
        view.paramIm = exactDecimal(state.paramImag);
    }
    view.maxIterations = state.maxIterations;
    return view;
}

NearestState nearestState(const DeepView& view) {
    // The region is what the renderers would place the view's centre from: the side in the
    // nearest double and the steps they store from it, so that the region of a record comes back
    // bit for bit.
    NearestState state;
    state.region.imagSide = nearest(view.side);
    const RegionSteps steps = computeSteps(storedCode(view.kind), state.region.imagSide);
    Real start(kExactBits);
    Real offset(kExactBits);
    parseNumber(start, view.centreRe);
    mpfr_set_d(offset.get(), steps.realStep, MPFR_RNDN);
    mpfr_mul_si(offset.get(), offset.get(), 320, MPFR_RNDN);
    mpfr_sub(start.get(), start.get(), offset.get(), MPFR_RNDN);
    state.region.realStart = mpfr_get_d(start.get(), MPFR_RNDN);
    parseNumber(start, view.centreIm);
    mpfr_set_d(offset.get(), steps.imagStep, MPFR_RNDN);
    mpfr_mul_si(offset.get(), offset.get(), 175, MPFR_RNDN);
    mpfr_add(start.get(), start.get(), offset.get(), MPFR_RNDN);
    state.region.imagStart = mpfr_get_d(start.get(), MPFR_RNDN);
    if (describe(view.kind).plane == Plane::Start) {
        state.paramReal = nearest(view.paramRe);
        state.paramImag = nearest(view.paramIm);
    }
    return state;
}

}  // namespace ixoral::deep
