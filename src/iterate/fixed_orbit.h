// The iteration loop shared by every fixed-point routine, and the two maps in both product sets.
// Used by the routines of one pixel and by the row batches (whose vector lanes hand finished
// points back here).
#pragma once

#include <cstdint>
#include <type_traits>

#include "iterate/fixed_kernels.h"
#include "iterate/fixed_point.h"
#include "iterate/period_schedule.h"
#include "iterate/pixel_values.h"

namespace ixoral::fixed_orbit {

// Where the loop stopped: `count` updates done, r of the last pass, the last iterate; and the
// updates actually run (fewer than `count` for a periodic point completed from its period).
struct Stop {
    uint32_t count = 0;
    uint32_t r = 0;
    int32_t x = 0;
    int32_t y = 0;
    bool escaped = false;
    uint32_t stepped = 0;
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
    at.stepped = at.count;
    if (needState) {
        for (uint32_t k = (passes - at.count) % period; k > 0; --k) {
            at.r = map.step(at.x, at.y);
            ++at.stepped;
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
            s.stepped = s.count;
            return s;
        }
        if (Escapes(s.r)) {
            s.escaped = true;
            s.stepped = s.count;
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

// The loop of a routine, from the inputs to where it stopped.
Stop run(Kernel kernel, const KernelInputs& in, int16_t maxIterations, Cycles cycles);

// The result word of JuliaNormal32 and Dragon32: FFFFh in the high word and the count in the low
// word for a point that escaped, r of the last pass for one that reached the limit.
inline uint32_t normalResult(const Stop& s) {
    return s.escaped ? 0xFFFF0000u | s.count : s.r;
}

// A 16-bit count from a word.
inline int16_t lowWord(uint32_t v) {
    return static_cast<int16_t>(static_cast<uint16_t>(v));
}

// The slot result of JuliaNormal32 and Dragon32: a non-negative high word means the limit was
// reached.
inline PixelValues normalSlotResult(uint32_t v, int16_t maxIterations) {
    PixelValues result;
    if (static_cast<int16_t>(static_cast<uint16_t>(v >> 16)) < 0) {
        result.iterCount = lowWord(v);
        result.writes = PixelValues::kIterCount;
    } else {
        // maxIterations + 1, held inside the 16-bit count.
        result.iterCount =
            maxIterations == INT16_MAX ? INT16_MAX : static_cast<int16_t>(maxIterations + 1);
        result.modulusSqFixed = static_cast<int32_t>(v);
        result.writes = PixelValues::kIterCount | PixelValues::kModulusSqFixed;
    }
    return result;
}

// The 16-bit routines leave everything at either stop.
inline PixelValues routine16Result(const Stop& s) {
    PixelValues result;
    result.iterCount = lowWord(s.count);
    result.modulusSqFixed = static_cast<int32_t>(s.r);
    result.zRealFixed = s.x;
    result.zImagFixed = s.y;
    result.writes = PixelValues::kIterCount | PixelValues::kModulusSqFixed |
                    PixelValues::kZRealFixed | PixelValues::kZImagFixed;
    return result;
}

// Whether the routine reports r or the iterate at the limit (else only the count matters).
inline bool needsFinalState(Kernel kernel) {
    return kernel == Kernel::JuliaNormal32 || kernel == Kernel::Dragon32 ||
           kernel == Kernel::Quadratic16 || kernel == Kernel::Dragon16;
}

// The escape test of a routine.
inline bool escapesFor(Kernel kernel, uint32_t r) {
    return kernel == Kernel::Quadratic16 ? escapesSignedHigh(r) : escapesUnsigned(r);
}

// The passes of the limit test of a routine.
inline uint32_t passesFor(Kernel kernel, int16_t maxIterations) {
    return kernel == Kernel::Quadratic16 ? passesSigned(maxIterations)
                                         : passesUnsigned(maxIterations);
}

// The slot result of a routine from where its loop stopped.
inline PixelValues resultFor(Kernel kernel, const Stop& stop, int16_t maxIterations) {
    PixelValues result;
    switch (kernel) {
        case Kernel::Mandelbrot32:
        case Kernel::Dragonland32:
            result.iterCount = lowWord(stop.count);
            result.writes = PixelValues::kIterCount;
            break;
        case Kernel::JuliaNormal32:
        case Kernel::Dragon32:
            return normalSlotResult(normalResult(stop), maxIterations);
        case Kernel::JuliaBinary32:
            result.zImagFixed = stop.escaped ? stop.y : 0;
            result.writes = PixelValues::kZImagFixed;
            break;
        case Kernel::Quadratic16:
        case Kernel::Dragon16:
            return routine16Result(stop);
        case Kernel::None:
            break;
    }
    return result;
}

// Stores a result field by field: a copy of the whole value, as the compiler makes it, reloads
// the stack across two earlier stores, which stalls the pipeline for every pixel.
inline void storeResult(PixelValues& to, const PixelValues& from) {
    to.modulusSqFixed = from.modulusSqFixed;
    to.zRealFixed = from.zRealFixed;
    to.zImagFixed = from.zImagFixed;
    to.iterCount = from.iterCount;
    to.writes = from.writes;
}

// Calls f(map, escapeTest) with the map and the escape test of a routine (the escape test as a
// std::integral_constant holding the function); Kernel::None gives `none`.
template <class F, class R>
R withMap(Kernel kernel, int32_t paramRe, int32_t paramIm, F&& f, R none) {
    using Unsigned = std::integral_constant<bool (*)(uint32_t), escapesUnsigned>;
    using SignedHigh = std::integral_constant<bool (*)(uint32_t), escapesSignedHigh>;
    switch (kernel) {
        case Kernel::Mandelbrot32:
        case Kernel::JuliaNormal32:
        case Kernel::JuliaBinary32:
            return f(Quadratic32{paramRe, paramIm}, Unsigned{});
        case Kernel::Dragonland32:
        case Kernel::Dragon32:
            return f(Dragon32{paramRe, paramIm}, Unsigned{});
        case Kernel::Quadratic16:
            return f(Quadratic16{paramRe, paramIm}, SignedHigh{});
        case Kernel::Dragon16:
            return f(Dragon16{paramRe, paramIm}, Unsigned{});
        case Kernel::None:
            break;
    }
    return none;
}

// A point found periodic at `at` (period `period`), completed to the limit.
inline Stop completePeriodicFor(Kernel kernel, const KernelInputs& in, const Stop& at,
                                uint32_t period, int16_t maxIterations) {
    const uint32_t passes = passesFor(kernel, maxIterations);
    const bool need = needsFinalState(kernel);
    return withMap(
        kernel, in.paramRealFixed, in.paramImagFixed,
        [&](const auto& map, auto) { return completePeriodic(map, at, period, passes, need); }, at);
}

}  // namespace ixoral::fixed_orbit
