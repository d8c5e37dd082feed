#include "frontend/movie/flight_path.h"

#include <algorithm>
#include <cmath>

namespace ixoral::movie {

namespace {

// The trade between zooming and panning of van Wijk and Nuij's path; sqrt(2) is the value
// their user study found pleasant.
constexpr long double kRho = 1.41421356237309504880L;
constexpr long double kRho2 = kRho * kRho;
constexpr long double kRho4 = kRho2 * kRho2;

}  // namespace

ViewPoint pathPoint(const ViewPoint& from, const ViewPoint& to, double fraction) {
    const long double w0 = from.side;
    const long double w1 = to.side;
    const long double dx = to.centreReal - from.centreReal;
    const long double dy = to.centreImag - from.centreImag;
    const long double d = std::hypot(dx, dy);
    const long double f = fraction;
    ViewPoint point;
    if (d <= 1e-9L * std::fmin(w0, w1)) {
        // No way to go but in or out: the side changes exponentially, the centre moves with the
        // same share of the way in the logarithm of the side.
        const long double ratio = w1 / w0;
        const long double share =
            ratio == 1.0L ? f : std::expm1(f * std::log(ratio)) / (ratio - 1.0L);
        point.centreReal = from.centreReal + dx * share;
        point.centreImag = from.centreImag + dy * share;
        point.side = static_cast<double>(w0 * std::pow(ratio, f));
        return point;
    }
    const long double b0 = (w1 * w1 - w0 * w0 + kRho4 * d * d) / (2.0L * w0 * kRho2 * d);
    const long double b1 = (w1 * w1 - w0 * w0 - kRho4 * d * d) / (2.0L * w1 * kRho2 * d);
    // r = ln(-b + sqrt(b^2 + 1)), written so that it loses nothing for large b.
    const long double r0 = -std::asinh(b0);
    const long double r1 = -std::asinh(b1);
    const long double s = f * (r1 - r0) / kRho;
    const long double u = w0 / kRho2 * (std::cosh(r0) * std::tanh(kRho * s + r0) - std::sinh(r0));
    const long double w = w0 * std::cosh(r0) / std::cosh(kRho * s + r0);
    point.centreReal = from.centreReal + dx / d * u;
    point.centreImag = from.centreImag + dy / d * u;
    point.side = static_cast<double>(w);
    return point;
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
    return viewOfPoint(pathPoint(pointOf(from.view), pointOf(to.view), fraction));
}

}  // namespace ixoral::movie
