#include "frontend/explore/view_region.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "iterate/fixed_point.h"
#include "iterate/region_steps.h"
#include "model/fractal_kind.h"

namespace ixoral::explore {

namespace {

// The zoom box's shape constant, the decimal literal of the tool.
constexpr double kScreenAspect = 1.3333333;
// The picture's own shape, where its steps give none.
constexpr double kPictureAspect = 640.0 / 350.0;
// Below the smallest normal side the steps would not resolve a pixel.
constexpr double kSmallestSide = 1.0e-280;
// How far out a view still shows something of the set: its side up to this many times the
// kind's reference view, its centre within as many reference sides of that view's centre. Far
// inside what 8.24 fixed point holds (about 128 either way).
constexpr double kFarthestOut = 4.0;

// The reference view of the kind: its standard view, or the overview map it is pointed at on.
Region referenceView(int16_t fractalType) {
    const KindDescription& description =
        describe(computedKind(fractalType).value_or(FractalKind::Mandelbrot));
    return description.standardView ? *description.standardView : describe(description.map).view;
}

struct Point {
    double real = 0.0;
    double imag = 0.0;
};

Point centreOf(int16_t fractalType, const Region& region) {
    const RegionSteps steps = computeSteps(fractalType, region.imagSide);
    return {region.realStart + 320 * steps.realStep, region.imagStart - 175 * steps.imagStep};
}

// The shortest digits that read back to `value`.
std::string shortest(double value) {
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return {text.data(), result.ptr};
}

// A coordinate to the digits that tell one pixel (`step` apart) from the next: fixed decimals,
// or for a large value as many significant digits in exponent form.
std::string coordinate(double value, double step, bool sign) {
    std::array<char, 64> text{};
    const bool stepUsable = step > 0.0 && std::isfinite(step);
    const int decimals =
        stepUsable ? static_cast<int>(std::clamp(std::ceil(-std::log10(step)), 1.0, 17.0)) : 6;
    if (!std::isfinite(value)) {
        std::snprintf(text.data(), text.size(), sign ? "%+g" : "%g", value);
    } else if (std::fabs(value) < 1.0e6) {
        // What rounds to zero is told as zero, without a sign of its own.
        if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals)) {
            value = 0.0;
        }
        std::snprintf(text.data(), text.size(), sign ? "%+.*f" : "%.*f", decimals, value);
    } else {
        const int digits = stepUsable
                               ? static_cast<int>(std::clamp(
                                     std::ceil(std::log10(std::fabs(value) / step)), 1.0, 16.0))
                               : 16;
        std::snprintf(text.data(), text.size(), sign ? "%+.*e" : "%.*e", digits, value);
    }
    return text.data();
}

}  // namespace

Region boxRegion(const FractalState& state, int x, int y, int height) {
    // As zoomBox stores the box's region on Esc.
    return {state.realStart + x * state.realStep, state.imagStart - y * state.imagStep,
            height / 350.0 * state.imagSide};
}

Region zoomedRegion(const FractalState& state, double x, double y, double factor) {
    // The corner moves toward (x, y) by the part of the way that the picture shrinks: for a
    // factor of 2 that is x / 2 columns and y / 2 rows, exactly as the box's position.
    const double shift = 1.0 - 1.0 / factor;
    return {state.realStart + (x * shift) * state.realStep,
            state.imagStart - (y * shift) * state.imagStep, state.imagSide / factor};
}

Region pannedRegion(const FractalState& state, int dx, int dy) {
    return {state.realStart - dx * state.realStep, state.imagStart + dy * state.imagStep,
            state.imagSide};
}

std::optional<std::string> regionRefusal(int16_t fractalType, const Region& region) {
    const double side = std::fabs(region.imagSide);
    const Region reference = referenceView(fractalType);
    if (!std::isfinite(region.realStart) || !std::isfinite(region.imagStart) ||
        !std::isfinite(side) || side > kFarthestOut * reference.imagSide) {
        return "zoomed out as far as is of use: nothing more of the set lies further out";
    }
    if (side < kSmallestSide) {
        return "the view would be too small for floating point";
    }
    const Point centre = centreOf(fractalType, region);
    const Point home = centreOf(fractalType, reference);
    const double far = kFarthestOut * reference.imagSide;
    if (std::fabs(centre.real - home.real) > far || std::fabs(centre.imag - home.imag) > far) {
        return "moved as far as is of use: nothing of the set lies further away";
    }
    return std::nullopt;
}

FractalState viewOf(const FractalState& state, const Region& region) {
    FractalState view = state;
    setRegion(view, region);
    const RegionSteps steps = computeSteps(view.fractalType, view.imagSide);
    view.realStep = steps.realStep;
    view.imagStep = steps.imagStep;
    return view;
}

double boxAspect(const FractalState& state) {
    const double aspect = state.imagStep * kScreenAspect / state.realStep;
    return std::isfinite(aspect) && aspect > 0.0 ? aspect : kPictureAspect;
}

double referenceSide(int16_t fractalType) {
    const std::optional<FractalKind> kind = computedKind(fractalType);
    return ixoral::referenceSide(kind.value_or(FractalKind::Mandelbrot));
}

std::string describeView(const FractalState& state) {
    const double real = state.realStart + 320 * state.realStep;
    const double imag = state.imagStart - 175 * state.imagStep;
    const double side = std::fabs(state.imagSide);
    // Enough digits to tell one pixel from the next.
    const double step = side / 350.0;
    const double magnification = side > 0.0 ? referenceSide(state.fractalType) / side : 0.0;
    std::array<char, 64> scale{};
    std::snprintf(scale.data(), scale.size(), "  side %.3g  x%.4g", state.imagSide, magnification);
    std::string text = "centre " + coordinate(real, step, false) + " " +
                       coordinate(imag, step, true) + "i" + scale.data();
    if (state.fractalType == kind::kJulia || state.fractalType == kind::kDragon) {
        text += state.fractalType == kind::kJulia ? "  c " : "  lambda ";
        text += shortest(state.paramReal) + " " + (state.paramImag < 0.0 ? "" : "+") +
                shortest(state.paramImag) + "i";
    }
    return text;
}

bool integerStepsTooFine(const FractalState& state, bool useFloat) {
    constexpr double kResolution = 1.0 / fixed::kOne;
    return !useFloat &&
           (std::fabs(state.realStep) < kResolution || std::fabs(state.imagStep) < kResolution);
}

}  // namespace ixoral::explore
