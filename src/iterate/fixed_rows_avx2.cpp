// The fixed-point routines on eight pixels at once, in the 32-bit lanes of AVX2 vectors.
//
// A 32 x 32 -> 64-bit product exists for the even lanes only (vpmuldq, vpmuludq), so every
// product is formed twice, for the even lanes and for the odd lanes shifted down, and the bits
// 24..55 of both are merged back.
//
// A row goes through two stages. In the first, eight neighbouring pixels run their first passes
// side by side, and those that stop wait for the others; most pixels of a picture end here. In
// the second, each lane carries its own pixel: when one stops (limit, escape or a repeated
// iterate), where it stopped is written and the next surviving pixel takes its place, so the
// lanes stay busy until the row runs out. Each lane runs the loop of one pixel exactly; the
// caller turns the stops into the routines' results.
//
// The whole file is compiled for AVX2; it is entered only through fixedRowAvx2, which the
// caller chooses when the processor has AVX2.
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>

#include "iterate/fixed_orbit.h"
#include "iterate/fixed_point.h"
#include "iterate/period_schedule.h"
#include "iterate/row_batches.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace ixoral::row_batches {
namespace {

constexpr int kLanes = 8;
using Vec = __m256i;

inline Vec splat(int32_t v) {
    return _mm256_set1_epi32(v);
}
inline Vec oddDown(Vec a) {
    return _mm256_srli_epi64(a, 32);
}

// Bits 24..55 of the even-lane and odd-lane 64-bit products, merged into eight lanes.
inline Vec merge24(Vec even, Vec odd) {
    return _mm256_blend_epi32(_mm256_srli_epi64(even, 24), _mm256_slli_epi64(odd, 8), 0xAA);
}

// The 386 product of a and b, with the odd lanes of both already shifted down.
inline Vec mul32(Vec a, Vec aOdd, Vec b, Vec bOdd) {
    return merge24(_mm256_mul_epi32(a, b), _mm256_mul_epi32(aOdd, bOdd));
}

// Squares: equal in both product sets, since the product is never negative.
inline Vec square(Vec a, Vec aOdd) {
    return mul32(a, aOdd, a, aOdd);
}

// The 8086 product (Shift 8) or doubled product (Shift 7): magnitudes multiplied, the low
// 16 bits dropped, the 48 bits left negated when exactly one operand is negative.
template <int Shift>
inline Vec mul16(Vec a, Vec b) {
    const Vec ma = _mm256_abs_epi32(a);
    const Vec mb = _mm256_abs_epi32(b);
    const Vec negative = _mm256_srai_epi32(_mm256_xor_si256(a, b), 31);
    const Vec negEven = _mm256_shuffle_epi32(negative, 0xA0);
    const Vec negOdd = _mm256_shuffle_epi32(negative, 0xF5);
    Vec even = _mm256_srli_epi64(_mm256_mul_epu32(ma, mb), 16);
    Vec odd = _mm256_srli_epi64(_mm256_mul_epu32(oddDown(ma), oddDown(mb)), 16);
    even = _mm256_sub_epi64(_mm256_xor_si256(even, negEven), negEven);
    odd = _mm256_sub_epi64(_mm256_xor_si256(odd, negOdd), negOdd);
    return _mm256_blend_epi32(_mm256_srli_epi64(even, Shift), _mm256_slli_epi64(odd, 32 - Shift),
                              0xAA);
}

// The lanes' parameters, with the odd lanes shifted down for the products that need them.
struct Params {
    Vec re, im, reOdd, imOdd;
    void load(const int32_t* r, const int32_t* i) {
        re = _mm256_load_si256(reinterpret_cast<const Vec*>(r));
        im = _mm256_load_si256(reinterpret_cast<const Vec*>(i));
        reOdd = oddDown(re);
        imOdd = oddDown(im);
    }
};

// z <- z^2 + c. Returns r = sq(x) + sq(y) of the iterate before the pass.
template <bool k16>
struct QuadraticV {
    static Vec step(const Params& c, Vec& x, Vec& y) {
        const Vec xOdd = oddDown(x);
        const Vec yOdd = oddDown(y);
        const Vec sx = square(x, xOdd);
        const Vec sy = square(y, yOdd);
        Vec xy2;
        if constexpr (k16) {
            xy2 = mul16<7>(x, y);
        } else {
            const Vec xy = mul32(x, xOdd, y, yOdd);
            xy2 = _mm256_add_epi32(xy, xy);
        }
        x = _mm256_add_epi32(_mm256_sub_epi32(sx, sy), c.re);
        y = _mm256_add_epi32(xy2, c.im);
        return _mm256_add_epi32(sx, sy);
    }
};

// z <- lambda z (1 - z).
template <bool k16>
struct DragonV {
    static Vec step(const Params& l, Vec& x, Vec& y) {
        const Vec xOdd = oddDown(x);
        const Vec yOdd = oddDown(y);
        const Vec sx = square(x, xOdd);
        const Vec sy = square(y, yOdd);
        const Vec u = _mm256_add_epi32(_mm256_sub_epi32(sy, sx), x);
        const Vec w = _mm256_sub_epi32(_mm256_add_epi32(x, x), splat(fixed::kOne));
        if constexpr (k16) {
            const Vec t = mul16<8>(w, y);
            x = _mm256_add_epi32(mul16<8>(t, l.im), mul16<8>(u, l.re));
            y = _mm256_sub_epi32(mul16<8>(u, l.im), mul16<8>(t, l.re));
        } else {
            const Vec t = mul32(w, oddDown(w), y, yOdd);
            const Vec tOdd = oddDown(t);
            const Vec uOdd = oddDown(u);
            x = _mm256_add_epi32(mul32(t, tOdd, l.im, l.imOdd), mul32(u, uOdd, l.re, l.reOdd));
            y = _mm256_sub_epi32(mul32(u, uOdd, l.im, l.imOdd), mul32(t, tOdd, l.re, l.reOdd));
        }
        return _mm256_add_epi32(sx, sy);
    }
};

// The lanes whose r escaped: r >= 4.0 unsigned, or, for the 16-bit quadratic routine, with its
// high word signed.
inline Vec escapedUnsigned(Vec r) {
    return _mm256_cmpeq_epi32(_mm256_max_epu32(r, splat(fixed::kFour)), r);
}
inline Vec escapedSignedHigh(Vec r) {
    return _mm256_cmpgt_epi32(r, splat(fixed::kFour - 1));
}

template <class A>
inline Vec load(const A& a) {
    return _mm256_load_si256(reinterpret_cast<const Vec*>(a.data()));
}
template <class A>
inline void store(A& a, Vec v) {
    _mm256_store_si256(reinterpret_cast<Vec*>(a.data()), v);
}

// The state of a pixel between the two stages below.
struct Survivor {
    int32_t pixel;
    int32_t x, y, r, keptX, keptY, paramRe, paramIm;
    uint32_t count;
};

// The tests in their order: the limit, the escape, then (what else stopped the lane) the repeat.
inline LaneStop laneStop(Kernel kernel, uint32_t passes, uint32_t count, int32_t r, int32_t x,
                         int32_t y) {
    const uint32_t ur = static_cast<uint32_t>(r);
    const LaneStop::Kind kind = count == passes                       ? LaneStop::Kind::Limit
                                : fixed_orbit::escapesFor(kernel, ur) ? LaneStop::Kind::Escaped
                                                                      : LaneStop::Kind::Repeated;
    return {count, ur, x, y, kind};
}

// The first stage: eight neighbouring pixels start together and run the first passes side by
// side; a lane that stops is frozen (its values no longer change) until all eight have stopped
// or the passes are done. Most pixels of a picture stop here, neighbours after similar counts,
// at the cost of one exit per eight pixels. The others go on to the second stage as survivors.
// The stage ends before the first count at which an iterate is kept after count 0, so the only
// kept iterate here is z0.
template <class Map, Vec (*Escaped)(Vec), bool kDetect>
size_t firstPasses(const FixedRow& row, uint32_t passes, std::span<LaneStop> out,
                   std::span<Survivor> survivors) {
    constexpr uint32_t kPasses = period::kFirstGap;
    const bool mandelbrot = row.kernel == Kernel::Mandelbrot32;
    const int32_t first = row.sweepsParameter ? row.first.paramRealFixed : row.first.zRealFixed;
    const Vec laneIndex = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const Vec laneSteps = _mm256_mullo_epi32(laneIndex, splat(row.columnStep));
    const Vec one = splat(1);
    const int32_t z0Re = mandelbrot ? 0 : row.first.zRealFixed;
    const int32_t z0Im = mandelbrot ? 0 : row.first.zImagFixed;
    size_t kept = 0;
    alignas(32) std::array<int32_t, kLanes> ax, ay, ar, an, ap, aq;
    for (size_t base = 0; base < out.size(); base += kLanes) {
        const size_t lanes = std::min<size_t>(kLanes, out.size() - base);
        // The swept coordinate of the eight pixels.
        const Vec swept = _mm256_add_epi32(
            splat(fixed::add(first, fixed::mulLow(static_cast<int32_t>(base), row.columnStep))),
            laneSteps);
        Params p;
        p.re = row.sweepsParameter ? swept : splat(row.first.paramRealFixed);
        p.im = splat(row.first.paramImagFixed);
        p.reOdd = oddDown(p.re);
        p.imOdd = oddDown(p.im);
        const Vec x0 = row.sweepsParameter ? splat(z0Re) : swept;
        const Vec y0 = splat(z0Im);
        Vec x = x0, y = y0, r = _mm256_setzero_si256(), n = _mm256_setzero_si256();
        // Lanes past the end of the row count as stopped from the start.
        Vec frozen = _mm256_cmpgt_epi32(laneIndex, splat(static_cast<int32_t>(lanes) - 1));
        for (uint32_t c = 0; c < kPasses; ++c) {
            if (c == passes) {
                frozen = _mm256_set1_epi32(-1);
                break;
            }
            Vec stop = Escaped(r);
            if (kDetect && c > 0) {
                stop = _mm256_or_si256(
                    stop, _mm256_and_si256(_mm256_cmpeq_epi32(x, x0), _mm256_cmpeq_epi32(y, y0)));
            }
            frozen = _mm256_or_si256(frozen, stop);
            if (_mm256_movemask_ps(_mm256_castsi256_ps(frozen)) == 0xFF) {
                break;
            }
            Vec nx = x, ny = y;
            const Vec nr = Map::step(p, nx, ny);
            x = _mm256_blendv_epi8(nx, x, frozen);
            y = _mm256_blendv_epi8(ny, y, frozen);
            r = _mm256_blendv_epi8(nr, r, frozen);
            n = _mm256_add_epi32(n, _mm256_andnot_si256(frozen, one));
        }
        const uint32_t stopped =
            static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(frozen)));
        store(ax, x);
        store(ay, y);
        store(ar, r);
        store(an, n);
        store(ap, p.re);
        store(aq, swept);
        for (size_t k = 0; k < lanes; ++k) {
            const uint32_t nk = static_cast<uint32_t>(an[k]);
            if ((stopped >> k & 1) != 0) {
                out[base + k] = laneStop(row.kernel, passes, nk, ar[k], ax[k], ay[k]);
            } else {
                const int32_t kx = row.sweepsParameter ? z0Re : aq[k];
                survivors[kept++] = {
                    static_cast<int32_t>(base + k), ax[k], ay[k], ar[k], kx, z0Im, ap[k],
                    row.first.paramImagFixed,       nk};
            }
        }
    }
    return kept;
}

// A lane without a pixel: z = 0 under a zero parameter stays 0 and never escapes; its count
// never meets the limit nor a count at which an iterate is kept within the passes of a row, and
// its kept iterate (-1) differs from 0.
constexpr uint32_t kIdleCount = 0x40000001u;

struct alignas(32) LaneState {
    std::array<int32_t, kLanes> x{}, y{}, r{}, keptX{}, keptY{}, paramRe{}, paramIm{};
    std::array<uint32_t, kLanes> count{};
    std::array<int32_t, kLanes> pixel{};
};

// The second stage, for the survivors of the first. Each pass runs the loop's tests on all
// lanes (limit, escape and, with period detection, the comparison with the kept iterate), keeps
// the iterate of the lanes whose count is due, and steps. When some lane stops, its stop is
// written and the next survivor takes the lane.
template <class Map, Vec (*Escaped)(Vec), bool kDetect>
void runLanes(const FixedRow& row, uint32_t passes, std::span<LaneStop> out,
              std::span<const Survivor> survivors) {
    LaneState s;
    size_t next = 0;
    int32_t live = 0;

    // Puts the next survivor into lane `k`, or makes the lane idle.
    auto start = [&](int k) {
        if (next < survivors.size()) {
            const Survivor& v = survivors[next++];
            s.x[k] = v.x;
            s.y[k] = v.y;
            s.r[k] = v.r;
            s.count[k] = v.count;
            s.keptX[k] = v.keptX;
            s.keptY[k] = v.keptY;
            s.paramRe[k] = v.paramRe;
            s.paramIm[k] = v.paramIm;
            s.pixel[k] = v.pixel;
            ++live;
        } else {
            s.x[k] = s.y[k] = s.r[k] = 0;
            s.paramRe[k] = s.paramIm[k] = 0;
            s.count[k] = kIdleCount;
            s.keptX[k] = s.keptY[k] = -1;
            s.pixel[k] = -1;
        }
    };
    for (int k = 0; k < kLanes; ++k) {
        start(k);
    }
    const Vec limit = splat(static_cast<int32_t>(passes));
    const Vec one = splat(1);
    const Vec firstGapMask = splat(static_cast<int32_t>(period::kFirstGap - 1));
    while (live > 0) {
        Vec x = load(s.x), y = load(s.y), r = load(s.r), n = load(s.count);
        Vec keptX = load(s.keptX), keptY = load(s.keptY);
        Params p;
        p.load(s.paramRe.data(), s.paramIm.data());
        uint32_t stopped;
        for (;;) {
            Vec stop = _mm256_or_si256(_mm256_cmpeq_epi32(n, limit), Escaped(r));
            if constexpr (kDetect) {
                const Vec repeat =
                    _mm256_and_si256(_mm256_cmpeq_epi32(x, keptX), _mm256_cmpeq_epi32(y, keptY));
                stop = _mm256_or_si256(stop, repeat);
            }
            stopped = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(stop)));
            if (stopped != 0) {
                break;
            }
            if constexpr (kDetect) {
                // Counts 0 and the powers of two from the first gap on.
                const Vec due =
                    _mm256_and_si256(n, _mm256_or_si256(_mm256_sub_epi32(n, one), firstGapMask));
                const Vec keep = _mm256_cmpeq_epi32(due, _mm256_setzero_si256());
                keptX = _mm256_blendv_epi8(keptX, x, keep);
                keptY = _mm256_blendv_epi8(keptY, y, keep);
            }
            r = Map::step(p, x, y);
            n = _mm256_add_epi32(n, one);
        }
        store(s.x, x);
        store(s.y, y);
        store(s.r, r);
        store(s.count, n);
        store(s.keptX, keptX);
        store(s.keptY, keptY);
        for (uint32_t bits = stopped; bits != 0; bits &= bits - 1) {
            const int k = std::countr_zero(bits);
            out[static_cast<size_t>(s.pixel[k])] =
                laneStop(row.kernel, passes, s.count[k], s.r[k], s.x[k], s.y[k]);
            --live;
            start(k);
        }
    }
}

template <class Map, Vec (*Escaped)(Vec), bool kDetect>
void runStages(const FixedRow& row, std::span<LaneStop> out) {
    const uint32_t passes = fixed_orbit::passesFor(row.kernel, row.maxIterations);
    std::array<Survivor, 640> survivors;
    for (size_t at = 0; at < out.size(); at += survivors.size()) {
        FixedRow part = row;
        int32_t& swept = part.sweepsParameter ? part.first.paramRealFixed : part.first.zRealFixed;
        swept = fixed::add(swept, fixed::mulLow(static_cast<int32_t>(at), row.columnStep));
        const std::span<LaneStop> chunk =
            out.subspan(at, std::min(survivors.size(), out.size() - at));
        const size_t kept = firstPasses<Map, Escaped, kDetect>(part, passes, chunk, survivors);
        runLanes<Map, Escaped, kDetect>(part, passes, chunk, std::span(survivors.data(), kept));
    }
}

template <class Map, Vec (*Escaped)(Vec)>
void runLanesFor(const FixedRow& row, std::span<LaneStop> out) {
    if (row.cycles == Cycles::Detect) {
        runStages<Map, Escaped, true>(row, out);
    } else {
        runStages<Map, Escaped, false>(row, out);
    }
}

}  // namespace

void fixedRowAvx2(const FixedRow& row, std::span<LaneStop> out) {
    // Requires at least one pass per pixel.
    switch (row.kernel) {
        case Kernel::Mandelbrot32:
        case Kernel::JuliaNormal32:
        case Kernel::JuliaBinary32:
            return runLanesFor<QuadraticV<false>, escapedUnsigned>(row, out);
        case Kernel::Dragonland32:
        case Kernel::Dragon32:
            return runLanesFor<DragonV<false>, escapedUnsigned>(row, out);
        case Kernel::Quadratic16:
            return runLanesFor<QuadraticV<true>, escapedSignedHigh>(row, out);
        case Kernel::Dragon16:
            return runLanesFor<DragonV<true>, escapedUnsigned>(row, out);
        case Kernel::None:
            break;
    }
}

}  // namespace ixoral::row_batches

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
