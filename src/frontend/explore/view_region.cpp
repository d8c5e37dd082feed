#include "frontend/explore/view_region.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace ixoral::explore {

namespace {

// The zoom box's shape constant, the decimal literal of the tool.
constexpr double kScreenAspect = 1.3333333;
// The picture's own shape, where its steps give none.
constexpr double kPictureAspect = 640.0 / 350.0;
// Beyond this the view shows nothing of the kinds' sets and fixed point wraps many times over;
// below the smallest normal side the steps would not resolve a pixel.
constexpr double kLargestSide = 1.0e6;
constexpr double kSmallestSide = 1.0e-280;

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

std::optional<std::string> regionRefusal(const Region& region) {
    const double side = std::fabs(region.imagSide);
    if (!std::isfinite(region.realStart) || !std::isfinite(region.imagStart) ||
        !std::isfinite(side) || side > kLargestSide) {
        return "the view would be too large";
    }
    if (side < kSmallestSide) {
        return "the view would be too small for floating point";
    }
    return std::nullopt;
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
    // Enough decimals to tell one pixel from the next.
    const double step = side / 350.0;
    const int decimals = step > 0.0 && std::isfinite(step)
                             ? std::clamp(static_cast<int>(std::ceil(-std::log10(step))), 1, 17)
                             : 6;
    const double magnification = side > 0.0 ? referenceSide(state.fractalType) / side : 0.0;
    std::array<char, 160> text{};
    std::snprintf(text.data(), text.size(), "centre %.*f %+.*fi  side %.3g  x%.4g", decimals, real,
                  decimals, imag, state.imagSide, magnification);
    return text.data();
}

}  // namespace ixoral::explore
