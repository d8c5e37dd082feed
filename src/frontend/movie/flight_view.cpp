#include "frontend/movie/flight_view.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "iterate/region_steps.h"

namespace ixoral::movie {

namespace {

constexpr long double kHalfColumns = 320.0L;
constexpr long double kHalfRows = 175.0L;
// How many neighbouring values of extended precision are tried for an exact centre.
constexpr int kNeighbours = 64;

// A decimal read once, rounded to the nearest value of its type (0 when it is none).
template <class Number>
Number parsed(const std::string& text) {
    const std::string_view digits =
        !text.empty() && text.front() == '+' ? std::string_view(text).substr(1) : text;
    Number value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

template <class Number>
std::string shortest(Number value) {
    std::array<char, 80> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::string(text.data(), result.ptr);
}

double cornerReal(int16_t kind, long double centre, double side) {
    const RegionSteps steps = computeSteps(kind, side);
    return static_cast<double>(centre - kHalfColumns * steps.realStep);
}
double cornerImag(int16_t kind, long double centre, double side) {
    const RegionSteps steps = computeSteps(kind, side);
    return static_cast<double>(centre + kHalfRows * steps.imagStep);
}

// The value of extended precision nearest `guess` whose corner is `corner`, or `guess`.
template <class Corner>
long double exactCentre(long double guess, double corner, Corner cornerOf) {
    long double up = guess;
    long double down = guess;
    for (int i = 0; i <= kNeighbours; ++i) {
        if (cornerOf(up) == corner) {
            return up;
        }
        if (cornerOf(down) == corner) {
            return down;
        }
        up = std::nextafter(up, HUGE_VALL);
        down = std::nextafter(down, -HUGE_VALL);
    }
    return guess;
}

}  // namespace

ViewPoint pointOf(const FlightView& view) {
    return {parsed<long double>(view.centreReal), parsed<long double>(view.centreImag),
            parsed<double>(view.side)};
}

FlightView viewOfPoint(const ViewPoint& point) {
    return {shortest(point.centreReal), shortest(point.centreImag), shortest(point.side)};
}

Region regionOfView(int16_t kind, const FlightView& view) {
    const ViewPoint point = pointOf(view);
    return {cornerReal(kind, point.centreReal, point.side),
            cornerImag(kind, point.centreImag, point.side), point.side};
}

FlightView viewOfRegion(int16_t kind, const Region& region) {
    const RegionSteps steps = computeSteps(kind, region.imagSide);
    const double side = region.imagSide;
    const long double real =
        exactCentre(region.realStart + kHalfColumns * steps.realStep, region.realStart,
                    [&](long double centre) { return cornerReal(kind, centre, side); });
    const long double imag =
        exactCentre(region.imagStart - kHalfRows * steps.imagStep, region.imagStart,
                    [&](long double centre) { return cornerImag(kind, centre, side); });
    return viewOfPoint({real, imag, side});
}

}  // namespace ixoral::movie
