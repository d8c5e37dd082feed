#include "frontend/movie/flight_view.h"

#include <array>
#include <charconv>
#include <string>

#include "deep/view_points.h"

namespace ixoral::movie {

namespace {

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

}  // namespace

ViewPoint pointOf(const FlightView& view) {
    return {parsed<long double>(view.centreReal), parsed<long double>(view.centreImag),
            parsed<double>(view.side)};
}

FlightView viewOfPoint(const ViewPoint& point) {
    return {shortest(point.centreReal), shortest(point.centreImag), shortest(point.side)};
}

Region regionOfView(FractalKind kind, const FlightView& view) {
    DeepView exact;
    exact.kind = kind;
    exact.centreRe = view.centreReal;
    exact.centreIm = view.centreImag;
    exact.side = view.side;
    return deep::nearestState(exact).region;
}

FlightView viewOfRegion(FractalKind kind, const Region& region) {
    FractalState state;
    state.fractalType = storedCode(kind);
    setRegion(state, region);
    const DeepView exact = deep::deepViewOf(state);
    return {exact.centreRe, exact.centreIm, exact.side};
}

}  // namespace ixoral::movie
