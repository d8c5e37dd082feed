// The iteration loop shared by every fixed-point routine, and the two maps in both product sets.
// Used by the routines of one pixel and by the row batches (whose vector lanes hand finished
// points back here).
#pragma once

#include <cstdint>

#include "render/fixed_kernels.h"
#include "render/fixed_point.h"
#include "render/period_schedule.h"

namespace ixoral::fixed_orbit {

// Where the loop stopped: `count` updates done, r of the last pass, the last iterate.
struct Stop {
    uint32_t count = 0;
    uint32_t r = 0;
    int32_t x = 0;
    int32_t y = 0;
    bool escaped = false;
};

// One pass: returns r = sq(x) + sq(y) of the current iterate and replaces it by its image.
template <int32_t (*Mul)(int32_t, int32_t), int32_t (*Mul2)(int32_t, int32_t)>
struct Quadratic {
    int32_t cr;
    int32_t ci;
    uint32_t step(int32_t& x, int32_t& y) const {
        const int32_t sx = Mul(x, x);
        const int32_t sy = Mul(y, y);
        const int32_t xy2 = Mul2(x, y);
        x = fixed::add(fixed::sub(sx, sy), cr);
        y = fixed::add(xy2, ci);
        return static_cast<uint32_t>(sx) + static_cast<uint32_t>(sy);
    }
};

template <int32_t (*Mul)(int32_t, int32_t)>
struct Dragon {
    int32_t lr;
    int32_t li;
    uint32_t step(int32_t& x, int32_t& y) const {
        const int32_t sx = Mul(x, x);
        const int32_t sy = Mul(y, y);
        const int32_t u = fixed::add(fixed::sub(sy, sx), x);
        const int32_t t = Mul(fixed::sub(fixed::add(x, x), fixed::kOne), y);
        x = fixed::add(Mul(t, li), Mul(u, lr));
        y = fixed::sub(Mul(u, li), Mul(t, lr));
        return static_cast<uint32_t>(sx) + static_cast<uint32_t>(sy);
    }
};

constexpr int32_t doubled32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(fixed::mul32(a, b)) << 1);
}

using Quadratic32 = Quadratic<fixed::mul32, doubled32>;
using Quadratic16 = Quadratic<fixed::mul16, fixed::mul2_16>;
using Dragon32 = Dragon<fixed::mul32>;
using Dragon16 = Dragon<fixed::mul16>;

// Escape tests: r as an unsigned value, or (the 16-bit quadratic routine) its high word signed.
inline bool escapesUnsigned(uint32_t r) {
    return r >= static_cast<uint32_t>(fixed::kFour);
}
inline bool escapesSignedHigh(uint32_t r) {
    return static_cast<int16_t>(static_cast<uint16_t>(r >> 16)) >= 0x0400;
}

// The passes after which the limit test stops: an unsigned 16-bit counter against the limit
// word, or a signed comparison.
inline uint32_t passesUnsigned(int16_t limit) {
    return static_cast<uint16_t>(limit);
}
inline uint32_t passesSigned(int16_t limit) {
    return limit > 0 ? static_cast<uint32_t>(limit) : 0u;
}

// A point whose iterate at `at.count` repeats the one of `period` passes before: the orbit
// cannot escape any more and stops at the limit. With `needState` the last r and iterate are
// formed too (by the passes that remain modulo the period); without, only the count is right.
template <class Map>
Stop completePeriodic(const Map& map, Stop at, uint32_t period, uint32_t passes, bool needState) {
    if (needState) {
        for (uint32_t k = (passes - at.count) % period; k > 0; --k) {
            at.r = map.step(at.x, at.y);
        }
    }
    at.count = passes;
    at.escaped = false;
    return at;
}

template <class Map, bool (*Escapes)(uint32_t), bool kDetect>
Stop iterateWith(const Map& map, int32_t x, int32_t y, uint32_t passes, bool needState) {
    Stop s{0, 0, x, y, false};
    // The kept iterate starts as a value that differs from z0.
    int32_t keptX = ~x;
    int32_t keptY = y;
    for (;;) {
        if (s.count == passes) {
            return s;
        }
        if (Escapes(s.r)) {
            s.escaped = true;
            return s;
        }
        if constexpr (kDetect) {
            if (s.x == keptX && s.y == keptY) {
                return completePeriodic(map, s, s.count - period::keptIndex(s.count), passes,
                                        needState);
            }
            if (period::keepsIterate(s.count)) {
                keptX = s.x;
                keptY = s.y;
            }
        }
        s.r = map.step(s.x, s.y);
        ++s.count;
    }
}

template <class Map, bool (*Escapes)(uint32_t)>
Stop iterate(const Map& map, int32_t x, int32_t y, uint32_t passes, Cycles cycles, bool needState) {
    if (cycles == Cycles::Iterate) {
        return iterateWith<Map, Escapes, false>(map, x, y, passes, needState);
    }
    return iterateWith<Map, Escapes, true>(map, x, y, passes, needState);
}

// The slot result of a routine from where its loop stopped.
KernelResult resultFor(Kernel kernel, const Stop& stop, int16_t maxIterations);

// For the row batches: a point found periodic at `at` (period `period`), completed to the limit.
Stop completePeriodicFor(Kernel kernel, const KernelInputs& in, const Stop& at, uint32_t period,
                         int16_t maxIterations);

// The escape test of a routine.
inline bool escapesFor(Kernel kernel, uint32_t r) {
    return kernel == Kernel::Quadratic16 ? escapesSignedHigh(r) : escapesUnsigned(r);
}

// The passes of the limit test of a routine.
uint32_t passesFor(Kernel kernel, int16_t maxIterations);

}  // namespace ixoral::fixed_orbit
