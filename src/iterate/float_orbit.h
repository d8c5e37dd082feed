// The two floating-point steps and the loop shared by the pixel routine and the row batches.
#pragma once

#include <bit>
#include <cstdint>

#include "iterate/float_iteration.h"
#include "iterate/period_schedule.h"

namespace ixoral::float_orbit {

using Extended = long double;

// z -> z^2 + c. Returns the squared modulus of the iterate before the step.
struct QuadraticStep {
    double cr;
    double ci;
    double operator()(double& x, double& y) const {
        const Extended y2 = static_cast<Extended>(y) * y;
        const Extended x2 = static_cast<Extended>(x) * x;
        const double modulusSq = static_cast<double>(x2 + y2);
        const double t = static_cast<double>(static_cast<Extended>(x) * y);
        x = static_cast<double>((cr + x2) - y2);
        y = static_cast<double>((static_cast<Extended>(t) + t) + ci);
        return modulusSq;
    }
};

// z -> lambda z (1 - z), as lambda (a - ib) with a - ib = z (1 - z).
struct DragonStep {
    double lr;
    double li;
    double operator()(double& x, double& y) const {
        const double x2 = static_cast<double>(static_cast<Extended>(x) * x);
        const double y2 = static_cast<double>(static_cast<Extended>(y) * y);
        const double modulusSq = static_cast<double>(static_cast<Extended>(y) * y + x2);
        const double a = static_cast<double>((static_cast<Extended>(y2) - x2) + x);
        const double b = static_cast<double>(((static_cast<Extended>(x) + x) - 1.0L) * y);
        x = static_cast<double>(static_cast<Extended>(lr) * a + static_cast<Extended>(li) * b);
        y = static_cast<double>(static_cast<Extended>(li) * a - static_cast<Extended>(lr) * b);
        return modulusSq;
    }
};

inline bool escapes(double modulusSq) {
    return modulusSq >= 4.0;
}

inline uint32_t passesFor(int16_t maxIterations) {
    return maxIterations > 0 ? static_cast<uint32_t>(maxIterations) : 0u;
}

inline bool sameBits(double a, double b) {
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// The state of a pixel whose iterate at `count` repeats the one of `period` steps before: it
// runs to the limit; the remaining steps modulo the period give the last iterate and modulus.
// Returns the steps it ran.
template <class Step>
uint32_t completePeriodic(const Step& step, FloatOrbit& at, uint32_t count, uint32_t period,
                          uint32_t passes) {
    const uint32_t steps = (passes - count) % period;
    for (uint32_t k = steps; k > 0; --k) {
        at.modulusSq = step(at.zReal, at.zImag);
    }
    at.iterCount = static_cast<int16_t>(passes);
    return steps;
}

// `stepped` receives the steps actually run.
template <class Step, bool kDetect>
FloatOrbit iterateWith(const Step& step, double x, double y, int16_t maxIterations,
                       uint32_t& stepped) {
    const uint32_t passes = passesFor(maxIterations);
    FloatOrbit s{x, y, 0.0, 0};
    uint32_t count = 0;
    // The kept iterate starts as a value that differs from z0; z0 is kept at count 0.
    uint64_t keptX = ~std::bit_cast<uint64_t>(x);
    uint64_t keptY = std::bit_cast<uint64_t>(y);
    uint32_t keptCount = 0;
    uint32_t nextKeep = 0;
    while (count < passes && !escapes(s.modulusSq)) {
        if constexpr (kDetect) {
            const uint64_t bx = std::bit_cast<uint64_t>(s.zReal);
            const uint64_t by = std::bit_cast<uint64_t>(s.zImag);
            if (bx == keptX && by == keptY) {
                stepped = count + completePeriodic(step, s, count, count - keptCount, passes);
                return s;
            }
            if (count == nextKeep) {
                keptX = bx;
                keptY = by;
                keptCount = count;
                nextKeep = period::nextFloatKeep(count);
            }
        }
        s.modulusSq = step(s.zReal, s.zImag);
        ++count;
    }
    s.iterCount = static_cast<int16_t>(count);
    stepped = count;
    return s;
}

template <class Step>
FloatOrbit iterate(const Step& step, double x, double y, int16_t maxIterations, Cycles cycles,
                   uint32_t& stepped) {
    if (cycles == Cycles::Iterate) {
        return iterateWith<Step, false>(step, x, y, maxIterations, stepped);
    }
    return iterateWith<Step, true>(step, x, y, maxIterations, stepped);
}

}  // namespace ixoral::float_orbit
