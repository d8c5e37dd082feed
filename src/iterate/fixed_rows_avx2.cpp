// The fixed-point routines on eight pixels at once, in the 32-bit lanes of AVX2 vectors, in the
// two stages of row_batches.h. The lanes report where each pixel stopped; the caller turns the
// stops into the routines' results.
//
// A 32 x 32 -> 64-bit product exists for the even lanes only (vpmuldq, vpmuludq), so every
// product is formed twice, for the even lanes and for the odd lanes shifted down, and the bits
// 24..55 of both are merged back.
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

// The first stage for the pixels of `out` (at most kChunk), eight at a time: the passes before
// the first count at which an iterate is kept after count 0, so that the only kept iterate is
// z0. Writes the stops of the pixels that end here and returns the number of survivors.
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
    // The lanes' values at the end of the stage, one by one.
    alignas(32) std::array<int32_t, kLanes> laneX, laneY, laneR, laneCount, laneParamRe, laneSwept;
    for (size_t base = 0; base < out.size(); base += kLanes) {
        const size_t pixels = std::min<size_t>(kLanes, out.size() - base);
        // The swept coordinate of the eight pixels.
        const Vec swept = _mm256_add_epi32(
            splat(fixed::add(first, fixed::mulLow(static_cast<int32_t>(base), row.columnStep))),
            laneSteps);
        Params param;
        param.re = row.sweepsParameter ? swept : splat(row.first.paramRealFixed);
        param.im = splat(row.first.paramImagFixed);
        param.reOdd = oddDown(param.re);
        param.imOdd = oddDown(param.im);
        const Vec x0 = row.sweepsParameter ? splat(z0Re) : swept;
        const Vec y0 = splat(z0Im);
        Vec x = x0, y = y0, r = _mm256_setzero_si256(), n = _mm256_setzero_si256();
        // Lanes past the end of the row count as stopped from the start.
        Vec frozen = _mm256_cmpgt_epi32(laneIndex, splat(static_cast<int32_t>(pixels) - 1));
        for (uint32_t pass = 0; pass < kPasses; ++pass) {
            if (pass == passes) {
                frozen = _mm256_set1_epi32(-1);
                break;
            }
            Vec stop = Escaped(r);
            if (kDetect && pass > 0) {
                stop = _mm256_or_si256(
                    stop, _mm256_and_si256(_mm256_cmpeq_epi32(x, x0), _mm256_cmpeq_epi32(y, y0)));
            }
            frozen = _mm256_or_si256(frozen, stop);
            if (_mm256_movemask_ps(_mm256_castsi256_ps(frozen)) == 0xFF) {
                break;
            }
            Vec nx = x, ny = y;
            const Vec nr = Map::step(param, nx, ny);
            x = _mm256_blendv_epi8(nx, x, frozen);
            y = _mm256_blendv_epi8(ny, y, frozen);
            r = _mm256_blendv_epi8(nr, r, frozen);
            n = _mm256_add_epi32(n, _mm256_andnot_si256(frozen, one));
        }
        const uint32_t stopped =
            static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(frozen)));
        store(laneX, x);
        store(laneY, y);
        store(laneR, r);
        store(laneCount, n);
        store(laneParamRe, param.re);
        store(laneSwept, swept);
        for (size_t k = 0; k < pixels; ++k) {
            const uint32_t count = static_cast<uint32_t>(laneCount[k]);
            if ((stopped >> k & 1) != 0) {
                out[base + k] = laneStop(row.kernel, passes, count, laneR[k], laneX[k], laneY[k]);
            } else {
                // The kept iterate is z0.
                const int32_t keptX = row.sweepsParameter ? z0Re : laneSwept[k];
                survivors[kept++] = {static_cast<int32_t>(base + k),
                                     laneX[k],
                                     laneY[k],
                                     laneR[k],
                                     keptX,
                                     z0Im,
                                     laneParamRe[k],
                                     row.first.paramImagFixed,
                                     count};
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
    LaneState lanes;
    size_t next = 0;
    int32_t live = 0;

    // Puts the next survivor into lane `k`, or makes the lane idle.
    auto start = [&](int k) {
        if (next < survivors.size()) {
            const Survivor& survivor = survivors[next++];
            lanes.x[k] = survivor.x;
            lanes.y[k] = survivor.y;
            lanes.r[k] = survivor.r;
            lanes.count[k] = survivor.count;
            lanes.keptX[k] = survivor.keptX;
            lanes.keptY[k] = survivor.keptY;
            lanes.paramRe[k] = survivor.paramRe;
            lanes.paramIm[k] = survivor.paramIm;
            lanes.pixel[k] = survivor.pixel;
            ++live;
        } else {
            lanes.x[k] = lanes.y[k] = lanes.r[k] = 0;
            lanes.paramRe[k] = lanes.paramIm[k] = 0;
            lanes.count[k] = kIdleCount;
            lanes.keptX[k] = lanes.keptY[k] = -1;
            lanes.pixel[k] = -1;
        }
    };
    for (int k = 0; k < kLanes; ++k) {
        start(k);
    }
    const Vec limit = splat(static_cast<int32_t>(passes));
    const Vec one = splat(1);
    const Vec firstGapMask = splat(static_cast<int32_t>(period::kFirstGap - 1));
    while (live > 0) {
        Vec x = load(lanes.x), y = load(lanes.y), r = load(lanes.r), n = load(lanes.count);
        Vec keptX = load(lanes.keptX), keptY = load(lanes.keptY);
        Params param;
        param.load(lanes.paramRe.data(), lanes.paramIm.data());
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
            r = Map::step(param, x, y);
            n = _mm256_add_epi32(n, one);
        }
        store(lanes.x, x);
        store(lanes.y, y);
        store(lanes.r, r);
        store(lanes.count, n);
        store(lanes.keptX, keptX);
        store(lanes.keptY, keptY);
        for (uint32_t bits = stopped; bits != 0; bits &= bits - 1) {
            const int k = std::countr_zero(bits);
            out[static_cast<size_t>(lanes.pixel[k])] =
                laneStop(row.kernel, passes, lanes.count[k], lanes.r[k], lanes.x[k], lanes.y[k]);
            --live;
            start(k);
        }
    }
}

template <class Map, Vec (*Escaped)(Vec), bool kDetect>
void runStages(const FixedRow& row, std::span<LaneStop> out) {
    const uint32_t passes = fixed_orbit::passesFor(row.kernel, row.maxIterations);
    std::array<Survivor, kChunk> survivors;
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
