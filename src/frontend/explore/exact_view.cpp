/*
 * Zooms, pans, checks, describes and reads back views whose centre, side and parameter are decimal
 * strings, finer than doubles can hold. The arithmetic parses those strings into MPFR numbers at a
 * precision chosen by workingBits, computes, and prints the result into a new view, so no binary
 * value outlives a call. zoomedExactly and pannedExactly do not test their results; exactRefusal
 * and viewRefusal do that separately. viewText and parseViewText are the two ends of one text
 * form, while describeExactly rounds its numbers for display and its text cannot be read back.
 */
#include "frontend/explore/exact_view.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <vector>

#include "deep/exact.h"
#include "deep/view_points.h"
#include "frontend/explore/view_region.h"
#include "model/decimal_text.h"
#include "model/fractal_kind.h"
#include "model/fractal_state.h"

namespace ixoral::explore {

namespace {

constexpr int kColumns = 640;
constexpr int kRows = 350;
// The deepest side a view is zoomed to: its decimals stay far inside the longest ones kept.
constexpr long kDeepestExponent = -3000;
// Longer clipboard texts are no view.
constexpr size_t kLongestText = 6 * kLongestDecimal + 200;

// `format` ("%.*Re" and the like) of the number with `digits` digits.
std::string printed(const char* format, int digits, const deep::Real& value) {
    // The first call writes nothing and returns the length, so the buffer fits any number of
    // digits; the extra byte holds the terminating null. A negative length, which reports an
    // error, must not become a huge size.
    const int length = mpfr_snprintf(nullptr, 0, format, digits, value.get());
    std::vector<char> text(static_cast<size_t>(std::max(length, 0)) + 1);
    mpfr_snprintf(text.data(), text.size(), format, digits, value.get());
    return text.data();
}

// The decimal of `value` with the significant digits of its precision and three more.
std::string decimalOf(const deep::Real& value) {
    if (mpfr_zero_p(value.get())) {
        return "0";
    }
    // 128 bits give ceil(38.5) + 3 = 42 digits after the point. The cap leaves 16 characters below
    // the longest decimal for sign, leading digit, point and exponent.
    const int digits = std::min<int>(
        static_cast<int>(std::ceil(static_cast<double>(value.precision()) * std::log10(2.0))) + 3,
        static_cast<int>(kLongestDecimal) - 16);
    return printed("%.*Re", digits, value);
}

// Bits enough for the view's pixels and a zoom by `factor`, with room below the new step.
mpfr_prec_t workingBits(const DeepView& view, double factor) {
    // A zoom by 10 shrinks the pixel step by 3.3 octaves and so asks for 4 more bits. Factors of 1
    // or less need none, and the test also keeps log2 away from zero and negative values.
    const double octaves = factor > 1.0 ? std::ceil(std::log2(factor)) : 0.0;
    return deep::pixelBits(view, kColumns, kRows) + 64 + static_cast<mpfr_prec_t>(octaves);
}

// The view with its centre at (re, im) and its side `side`.
DeepView withCentre(const DeepView& view, const deep::Real& re, const deep::Real& im,
                    const std::string& side) {
    // Kind, parameter and limit carry over from the old view.
    DeepView moved = view;
    moved.centreRe = decimalOf(re);
    moved.centreIm = decimalOf(im);
    moved.side = side;
    return moved;
}

// The decimal exponent of a number (floor of log10 |value|, near enough), of zero a large negative.
long decimalExponent(const deep::Real& value) {
    // Zero has no binary exponent for MPFR to return, so it must be caught before mpfr_get_exp.
    if (mpfr_zero_p(value.get())) {
        return -100000;
    }
    // MPFR keeps the mantissa in [0.5, 1), so the exponent less one is floor(log2). Dropping the
    // mantissa can make the result one too low: 1000 gives floor(9 x 0.301) = 2.
    return static_cast<long>(
        std::floor(static_cast<double>(mpfr_get_exp(value.get()) - 1) * std::log10(2.0)));
}

// A coordinate told to the digits that part it from its neighbours `step` apart: fixed decimals,
// or for a large value as many significant digits in exponent form.
std::string coordinate(const deep::Real& value, const deep::Real& step, bool sign) {
    const long stepExponent = decimalExponent(step);
    const long valueExponent = decimalExponent(value);
    if (valueExponent < stepExponent) {
        // Below one step: told as zero, without a sign of its own.
        return sign ? "+0" : "0";
    }
    // A step of 2e-5 has exponent -5, so -0.75 is told as -0.75000.
    if (valueExponent < 6 && stepExponent < 0) {
        const int decimals = static_cast<int>(std::min<long>(-stepExponent, 4000));
        return printed(sign ? "%+.*Rf" : "%.*Rf", decimals, value);
    }
    // A value of exponent 8 with a step of exponent 2 gets 6 digits after the point.
    const int digits = static_cast<int>(std::min<long>(valueExponent - stepExponent, 4000));
    return printed(sign ? "%+.*Re" : "%.*Re", digits, value);
}

bool isParameterised(FractalKind kind) {
    return describe(kind).plane == Plane::Start;
}

// The printable part of a word, for a message.
std::string shownWord(std::string_view word) {
    std::string shown;
    // Pasted text may hold control characters or bytes outside ASCII; each becomes a question
    // mark.
    for (const char c : word.substr(0, 24)) {
        shown += c >= 0x21 && c <= 0x7E ? c : '?';
    }
    return word.size() > 24 ? shown + "..." : shown;
}

}  // namespace

DeepView zoomedExactly(const DeepView& view, int x, int y, double factor) {
    // The precision must allow for the factor before anything is parsed, since the new centre
    // needs digits below the new, smaller step. The factor must not be 0, as both centre and side
    // are divided by it.
    const mpfr_prec_t bits = workingBits(view, factor);
    deep::Real pointRe(bits);
    deep::Real pointIm(bits);
    deep::pixelPoint(view, kColumns, kRows, x, y, pointRe, pointIm);
    // The centre moves toward the point by the part of the way that the picture shrinks.
    deep::Real re(bits);
    deep::Real im(bits);
    deep::Real side(bits);
    deep::parseNumber(re, view.centreRe);
    deep::parseNumber(im, view.centreIm);
    deep::parseNumber(side, view.side);
    // Computes point + (centre - point) / factor for each axis, which keeps the point under its
    // pixel. With centre 0, point 1 and factor 4 the new centre is 0.75: the distance fell to a
    // quarter, as the side does.
    for (auto [centre, point] : {std::pair{&re, &pointRe}, std::pair{&im, &pointIm}}) {
        mpfr_sub(centre->get(), centre->get(), point->get(), MPFR_RNDN);
        mpfr_div_d(centre->get(), centre->get(), factor, MPFR_RNDN);
        mpfr_add(centre->get(), centre->get(), point->get(), MPFR_RNDN);
    }
    mpfr_div_d(side.get(), side.get(), factor, MPFR_RNDN);
    return withCentre(view, re, im, decimalOf(side));
}

DeepView pannedExactly(const DeepView& view, int dx, int dy) {
    const mpfr_prec_t bits = workingBits(view, 1.0);
    deep::Real re(bits);
    deep::Real im(bits);
    // The new centre is the point that was under the pixel the centre moves from.
    deep::pixelPoint(view, kColumns, kRows, kColumns / 2 - dx, kRows / 2 - dy, re, im);
    // The side's text is passed on untouched, so repeated pans do not round it again.
    return withCentre(view, re, im, view.side);
}

std::optional<std::string> exactRefusal(const DeepView& view) {
    // 64 bits are enough here because just the sign and the order of magnitude are looked at. Text
    // that does not parse is refused like a side of zero or less.
    deep::Real side(64);
    if (!deep::parseNumber(side, view.side) || mpfr_sgn(side.get()) <= 0) {
        return "the view has no side";
    }
    if (decimalExponent(side) < kDeepestExponent) {
        return "zoomed in as far as the exact coordinates kept reach (a side of 1e-3000)";
    }
    return std::nullopt;
}

std::optional<std::string> viewRefusal(int16_t fractalType, const Region& region,
                                       const DeepView* exact) {
    if (exact == nullptr) {
        return regionRefusal(fractalType, region);
    }
    // The depth test comes first, because the test on doubles below raises a tiny side and could
    // not notice it.
    if (const auto refused = exactRefusal(*exact)) {
        return refused;
    }
    // How far out it lies, on its nearest doubles; a side too small for them is as small as
    // anything floating point resolves, which leaves the centre where it is.
    constexpr double kSmallSide = 1.0e-200;
    // A side of 1e-400 becomes 0 as a double and is raised to 1e-200 before the region is tested.
    const Region nearest = deep::nearestState(*exact).region;
    return regionRefusal(fractalType, {nearest.realStart, nearest.imagStart,
                                       std::max(nearest.imagSide, kSmallSide)});
}

std::string describeExactly(const DeepView& view) {
    const mpfr_prec_t bits = workingBits(view, 1.0);
    deep::Real re(bits);
    deep::Real im(bits);
    deep::Real side(bits);
    deep::Real step(64);
    deep::parseNumber(re, view.centreRe);
    deep::parseNumber(im, view.centreIm);
    deep::parseNumber(side, view.side);
    // The distance between two rows decides how many digits of the centre are worth showing.
    mpfr_div_si(step.get(), side.get(), kRows, MPFR_RNDN);
    deep::Real magnification(64);
    mpfr_set_d(magnification.get(), referenceSide(storedCode(view.kind)), MPFR_RNDN);
    // A side one hundredth of the kind's reference side reads x100.
    mpfr_div(magnification.get(), magnification.get(), side.get(), MPFR_RNDN);
    std::string text = "centre " + coordinate(re, step, false) + " " + coordinate(im, step, true) +
                       "i  side " + printed("%.*Rg", 3, side) + "  x" +
                       printed("%.*Rg", 4, magnification);
    if (isParameterised(view.kind)) {
        deep::Real paramRe(bits);
        deep::Real paramIm(bits);
        deep::parseNumber(paramRe, view.paramRe);
        deep::parseNumber(paramIm, view.paramIm);
        text += view.kind == FractalKind::Julia ? "  c " : "  lambda ";
        // The parameter is shortened to 17 significant digits for display; viewText keeps it
        // whole.
        text += printed("%.*Rg", 17, paramRe) + " " + printed("%+.*Rg", 17, paramIm) + "i";
    }
    return text;
}

DeepView shortestView(const DeepView& exact, const Region& region) {
    constexpr int kMostDigits = 40;
    const mpfr_prec_t bits = workingBits(exact, 1.0);
    DeepView view = exact;
    // The side alone gives imagSide; then the centre's parts give the corner's coordinates.
    const std::array<std::pair<std::string DeepView::*, std::function<bool(const Region&)>>, 3>
        parts = {{{&DeepView::side, [&](const Region& r) { return r.imagSide == region.imagSide; }},
                  {&DeepView::centreRe,
                   [&](const Region& r) { return r.realStart == region.realStart; }},
                  {&DeepView::centreIm,
                   [&](const Region& r) { return r.imagStart == region.imagStart; }}}};
    // The side must be settled first: the corner coordinates tested for the centre depend on it,
    // so a later change of side could undo a match already found.
    for (const auto& [part, holds] : parts) {
        deep::Real value(bits);
        deep::parseNumber(value, exact.*part);
        // A side of 0.0123 is tried as 0.01, 0.012 and 0.0123, stopping at the first text whose
        // nearest double region agrees with the wanted one.
        for (int digits = 1; digits <= kMostDigits; ++digits) {
            view.*part = mpfr_zero_p(value.get()) ? "0" : printed("%.*Rg", digits, value);
            if (holds(deep::nearestState(view).region)) {
                break;
            }
        }
        // The loop also ends when 40 digits were not enough, so the match is tested again. One
        // failing part gives up the shortening of all three, since the parts are matched together.
        if (!holds(deep::nearestState(view).region)) {
            return exact;
        }
    }
    return view;
}

std::string viewText(const DeepView& view) {
    // The stored strings are copied without rounding. The kind is not written, so the reader
    // applies the text to whatever kind it is showing.
    std::string text = "--centre " + view.centreRe + " " + view.centreIm + " --side " + view.side;
    if (isParameterised(view.kind)) {
        text += " --param " + view.paramRe + " " + view.paramIm;
    }
    return text + " --iters " + std::to_string(view.maxIterations);
}

std::optional<DeepView> parseViewText(std::string_view text, const DeepView& current,
                                      std::string& why) {
    if (text.size() > kLongestText) {
        why = "the text is too long for a view";
        return std::nullopt;
    }
    std::vector<std::string_view> words;
    for (size_t at = 0; at < text.size();) {
        // Tabs and line breaks count as blanks, so a view wrapped over several lines still parses.
        const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        while (at < text.size() && blank(text[at])) {
            ++at;
        }
        size_t end = at;
        while (end < text.size() && !blank(text[end])) {
            ++end;
        }
        std::string_view word = text.substr(at, end - at);
        // Splits "--side=1e-5" into the two words the loop below expects, the same as "--side
        // 1e-5".
        if (const size_t equals = word.find('='); word.starts_with("--") && equals != word.npos) {
            words.push_back(word.substr(0, equals));
            words.push_back(word.substr(equals + 1));
        } else if (!word.empty()) {
            words.push_back(word);
        }
        at = end;
    }
    // Starting from a copy keeps the current kind, and the parameter and limit where the text
    // names none. Options may come in any order, and a repeated one overrides the earlier. The
    // current view stays unchanged on failure.
    DeepView view = current;
    bool centre = false;
    bool side = false;
    for (size_t i = 0; i < words.size();) {
        const std::string_view option = words[i];
        const size_t values = option == "--centre" || option == "--param" ? 2
                              : option == "--side" || option == "--iters" ? 1
                                                                          : 0;
        if (values == 0) {
            why = "not a view: \"" + shownWord(option) + "\" (Alt+C copies one)";
            return std::nullopt;
        }
        // "--centre 1" is two words, leaving 2 - 0 - 1 = 1 value where 2 are needed. This test
        // keeps the reads of the following words in bounds.
        if (words.size() - i - 1 < values) {
            why = "a number is missing after " + std::string(option);
            return std::nullopt;
        }
        for (size_t k = 1; k <= values; ++k) {
            const std::string_view number = words[i + k];
            // Values are taken by position, so a leading minus does not make one an option. The
            // limit is tested just for being non-empty here; its own branch checks the digits and
            // range.
            const bool fits = option == "--iters" ? !number.empty() : isDecimal(number);
            if (!fits) {
                why =
                    "not a number after " + std::string(option) + ": \"" + shownWord(number) + "\"";
                return std::nullopt;
            }
        }
        if (option == "--centre") {
            view.centreRe = words[i + 1];
            view.centreIm = words[i + 2];
            centre = true;
        } else if (option == "--param") {
            if (!isParameterised(view.kind)) {
                why = "this kind of picture has no parameter to set";
                return std::nullopt;
            }
            view.paramRe = words[i + 1];
            view.paramIm = words[i + 2];
        } else if (option == "--side") {
            if (!isPositiveDecimal(words[i + 1])) {
                why = "the side must be above 0";
                return std::nullopt;
            }
            view.side = words[i + 1];
            side = true;
        } else {
            const std::string_view digits = words[i + 1];
            int64_t limit = 0;
            const auto [end, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), limit);
            // Parsing must use up the whole word: "500x" and "1e6" both stop early and are
            // refused, as is a number too large for 64 bits.
            if (error != std::errc{} || end != digits.data() + digits.size() || limit < 1 ||
                limit > deep::kMostIterations) {
                why = "the limit must be a whole number from 1 to 1000000000";
                return std::nullopt;
            }
            view.maxIterations = limit;
        }
        i += 1 + values;
    }
    // Without this, a text giving one of the two would mix its numbers with the current view's and
    // land somewhere nobody asked for.
    if (!centre || !side) {
        why = "a view needs --centre RE IM and --side S";
        return std::nullopt;
    }
    // A side above 0 can still be too deep, so the finished view gets the depth test as well.
    if (const auto refused = exactRefusal(view)) {
        why = *refused;
        return std::nullopt;
    }
    return view;
}

}  // namespace ixoral::explore
