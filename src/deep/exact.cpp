/*
 * Turns a view's decimal strings into MPFR numbers, and from them the grid's steps and the point
 * of one pixel. checkView has to pass first: the later functions ignore what parseNumber returns,
 * and a text it refuses leaves a fresh Real at NaN. gridSteps and pixelPoint work at the precision
 * of the Reals handed to them, for which pixelBits gives a sufficient size.
 */
#include "deep/exact.h"

#include <algorithm>
#include <stdexcept>

#include "model/fractal_kind.h"

namespace ixoral::deep {

bool parseNumber(Real& into, const std::string& text) {
    Real parsed(into.precision());
    // MPFR also reads "nan" and "inf" as numbers, so a successful parse is still tested for being
    // finite.
    if (text.empty() || mpfr_set_str(parsed.get(), text.c_str(), 10, MPFR_RNDN) != 0 ||
        !mpfr_number_p(parsed.get())) {
        return false;
    }
    mpfr_set(into.get(), parsed.get(), MPFR_RNDN);
    return true;
}

void checkView(const DeepView& view, int width, int height) {
    if (static_cast<size_t>(view.kind) >= kKinds.size()) {
        throw std::invalid_argument("not a kind that is computed: " +
                                    std::to_string(static_cast<int>(view.kind)));
    }
    if (width < 1 || height < 1) {
        throw std::invalid_argument("a picture of no pixels");
    }
    if (view.maxIterations > kMostIterations) {
        throw std::invalid_argument("an iteration limit above " + std::to_string(kMostIterations));
    }
    // Only validity and sign are asked here, so 64 bits do at every depth.
    Real number(64);
    const std::pair<const std::string*, const char*> numbers[] = {
        {&view.centreRe, "centre (real part)"},
        {&view.centreIm, "centre (imaginary part)"},
        {&view.side, "side"},
        {&view.paramRe, "parameter (real part)"},
        {&view.paramIm, "parameter (imaginary part)"}};
    for (const auto& [text, name] : numbers) {
        if (!parseNumber(number, *text)) {
            throw std::invalid_argument(std::string("not a number: the ") + name + " \"" + *text +
                                        "\"");
        }
    }
    // The loop left the last parameter in number, so the side is read again. Zero must be refused
    // because pixelBits takes its exponent, which only a nonzero number has.
    parseNumber(number, view.side);
    if (mpfr_sgn(number.get()) <= 0) {
        throw std::invalid_argument("the side is not positive: \"" + view.side + "\"");
    }
}

double columnRatio(FractalKind kind) {
    return describe(kind).columnStep == ColumnStep::Dragon ? 1.8 * 350.0 / 1024.0 : pixelAspect;
}

mpfr_prec_t pixelBits(const DeepView& view, int width, int height) {
    Real side(64);
    Real re(64);
    Real im(64);
    parseNumber(side, view.side);
    parseNumber(re, view.centreRe);
    parseNumber(im, view.centreIm);
    // The largest coordinate's exponent (at least that of 1) over the smallest step's.
    const double ratio = std::min(columnRatio(view.kind), 1.0);
    const long extent = mpfr_get_exp(side.get()) + 1;
    long top = std::max<long>(1, extent);
    for (const Real* part : {&re, &im}) {
        if (!mpfr_zero_p(part->get())) {
            top = std::max<long>(top, mpfr_get_exp(part->get()) + 1);
        }
    }
    long steps = 1;
    // Ends with 2^steps above the longer edge: 1024 gives 11.
    for (int grid = std::max(width, height); grid > 1; grid >>= 1) {
        ++steps;
    }
    // For a dragon with side 1e-30 (exponent -99), centre 0.75 and 1024 columns, top is 1 and this
    // gives 1 - (-99 - 11 - 1) = 112 bits.
    const long bits = top - (mpfr_get_exp(side.get()) - steps - (ratio < 0.5 ? 2 : 1));
    return static_cast<mpfr_prec_t>(std::max<long>(53, bits));
}

void gridSteps(const DeepView& view, int height, Real& realStep, Real& imagStep) {
    parseNumber(imagStep, view.side);
    mpfr_div_si(imagStep.get(), imagStep.get(), height, MPFR_RNDN);
    // The dragon's column step depends on the side alone, not on the height; at height 350 the two
    // steps stand in columnRatio's proportion.
    if (describe(view.kind).columnStep == ColumnStep::Dragon) {
        parseNumber(realStep, view.side);
        mpfr_mul_d(realStep.get(), realStep.get(), 1.8, MPFR_RNDN);
        mpfr_div_si(realStep.get(), realStep.get(), 1024, MPFR_RNDN);
    } else {
        mpfr_mul_d(realStep.get(), imagStep.get(), pixelAspect, MPFR_RNDN);
    }
}

void pixelPoint(const DeepView& view, int width, int height, int x, int y, Real& re, Real& im) {
    const mpfr_prec_t precision = std::max(re.precision(), im.precision());
    Real realStep(precision);
    Real imagStep(precision);
    gridSteps(view, height, realStep, imagStep);
    // (x - W/2) realStep and (H/2 - y) imagStep as halves of exact integers.
    Real offset(precision);
    // Doubling keeps odd widths in integers: width 5, x = 2 gives -1, half a step left of the
    // centre.
    mpfr_mul_si(offset.get(), realStep.get(), 2L * x - width, MPFR_RNDN);
    mpfr_div_2ui(offset.get(), offset.get(), 1, MPFR_RNDN);
    parseNumber(re, view.centreRe);
    mpfr_add(re.get(), re.get(), offset.get(), MPFR_RNDN);
    // The sign is turned because rows count downwards: y = 0 has the largest imaginary part.
    mpfr_mul_si(offset.get(), imagStep.get(), static_cast<long>(height) - 2L * y, MPFR_RNDN);
    mpfr_div_2ui(offset.get(), offset.get(), 1, MPFR_RNDN);
    parseNumber(im, view.centreIm);
    mpfr_add(im.get(), im.get(), offset.get(), MPFR_RNDN);
}

}  // namespace ixoral::deep
