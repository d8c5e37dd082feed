// The quadratic floating-point step z -> z^2 + c on eight pixels at once, in two AVX2 vectors of
// four doubles, with exactly the results of the extended-precision steps.
//
// Each stored value of the step (x y, and the new x and y) is its formula's exact value rounded
// twice: the extended intermediates round to 64-bit significands, the store to 53 bits. That is
// the double nearest the exact value except where the exact value lies within about 2^-63 of its
// magnitudes from a point halfway between two doubles. So a step goes in three tiers:
// - quickStep forms the exact value of each formula to far better than a double (the products'
//   errors by fused multiply-adds, the sums' by two-sums), takes the nearest double, and doubts
//   the lanes where the exact value lies that near a halfway point (a few in a thousand);
// - exactStep takes the doubted lanes again with every extended intermediate emulated: an
//   extended value is a pair h + r of doubles, r a multiple of the value's last significand
//   place q; rounding to 64 bits keeps h and rounds the rest with C = 1.5 x 2^52 q, as
//   (C + l) - C, ties to even (h is an even multiple of q, so that is the tie rule of the whole
//   significand); a stored value is h + r rounded once more;
// - where the emulation itself would need more than doubles hold, the lane is marked and its
//   pixel computed again by the extended-precision steps: a sum whose rest (the error of the
//   two-sum and the rests of the operands) is not exact in one double, which takes operands some
//   40 binary orders of magnitude apart, and coordinates below kSmallest (zero included), so
//   that products and their errors stay far inside the range of doubles. The parameter and the
//   start value are checked before a pixel enters a lane.
//
// The squared modulus serves the escape test only in the lanes, as the sum of the two heads;
// near 4 the lane stops, and the exact value (from the iterate before the step, with the
// extended-precision arithmetic) decides.
//
// The whole file is compiled for AVX2 and FMA; it is entered only through floatRowAvx2, which
// the caller chooses when the processor has both. Every fused multiply-add is written out.
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

#include "iterate/float_orbit.h"
#include "iterate/period_schedule.h"
#include "iterate/row_batches.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif

namespace ixoral::row_batches {
namespace {

using Vec = __m256d;

constexpr int kWidth = 4;
constexpr int kVectors = 2;
constexpr int kLanes = kWidth * kVectors;

// Coordinates below this (or zero) leave the lanes; parameters and start values must lie in
// [kSmallest, kLargest] or be zero.
constexpr double kSmallest = 0x1p-200;
constexpr double kLargest = 0x1p400;
// The lanes stop for the exact escape test when the sum of the heads reaches this.
constexpr double kNearFour = 4.0 - 0x1p-40;

[[gnu::always_inline]] inline Vec splat(double v) {
    return _mm256_set1_pd(v);
}
[[gnu::always_inline]] inline __m256i bits(Vec v) {
    return _mm256_castpd_si256(v);
}
[[gnu::always_inline]] inline Vec fromBits(__m256i v) {
    return _mm256_castsi256_pd(v);
}

// The sum a + b as s + e exactly.
[[gnu::always_inline]] inline void twoSum(Vec a, Vec b, Vec& s, Vec& e) {
    s = _mm256_add_pd(a, b);
    const Vec bb = _mm256_sub_pd(s, a);
    e = _mm256_add_pd(_mm256_sub_pd(a, _mm256_sub_pd(s, bb)), _mm256_sub_pd(b, bb));
}

// The same, where a is zero or of an exponent at least that of b.
[[gnu::always_inline]] inline void fastTwoSum(Vec a, Vec b, Vec& s, Vec& e) {
    s = _mm256_add_pd(a, b);
    e = _mm256_sub_pd(b, _mm256_sub_pd(s, a));
}

// The lanes where s = a + b was rounded: then s - a or s - b differs from the other operand.
[[gnu::always_inline]] inline Vec inexact(Vec s, Vec a, Vec b) {
    return _mm256_or_pd(_mm256_cmp_pd(_mm256_sub_pd(s, a), b, _CMP_NEQ_UQ),
                        _mm256_cmp_pd(_mm256_sub_pd(s, b), a, _CMP_NEQ_UQ));
}

// The rest l of h + l (|l| at most one unit in the last place of h) rounded to the last place of
// a 64-bit significand of h + l, ties to even. The value lies in the binade of h, or in the one
// below when h is a power of two and l of the other sign: stepping h one unit towards zero in
// that case gives the right binade for every h.
[[gnu::always_inline]] inline Vec roundRest(Vec h, Vec l) {
    const __m256i towardZero = _mm256_srli_epi64(_mm256_xor_si256(bits(h), bits(l)), 63);
    const __m256i binade = _mm256_and_si256(_mm256_sub_epi64(bits(h), towardZero),
                                            _mm256_set1_epi64x(0x7FF0000000000000));
    // 1.5 x 2^(e - 11) for the binade 2^e: its last place is that of a 64-bit significand.
    const Vec c = fromBits(_mm256_add_epi64(
        binade, _mm256_set1_epi64x(static_cast<int64_t>((1ull << 51) - (11ull << 52)))));
    return _mm256_sub_pd(_mm256_add_pd(c, l), c);
}

// One step z <- z^2 + c with every extended-precision intermediate emulated. Adds to `marked`
// the lanes where the emulation is not exact.
[[gnu::always_inline]] inline void exactStep(Vec cr, Vec ci, Vec& x, Vec& y, Vec& marked) {
    // x^2 and y^2 in extended precision.
    const Vec px = _mm256_mul_pd(x, x);
    const Vec xr = roundRest(px, _mm256_fmsub_pd(x, x, px));
    const Vec py = _mm256_mul_pd(y, y);
    const Vec yr = roundRest(py, _mm256_fmsub_pd(y, y, py));
    // t = x y, stored.
    const Vec pt = _mm256_mul_pd(x, y);
    const Vec t = _mm256_add_pd(pt, roundRest(pt, _mm256_fmsub_pd(x, y, pt)));

    // y' = (t + t) + ci, stored.
    Vec s, e;
    twoSum(_mm256_add_pd(t, t), ci, s, e);
    const Vec ny = _mm256_add_pd(s, roundRest(s, e));

    // P = cr + x^2 in extended precision.
    Vec s1, e1;
    twoSum(cr, px, s1, e1);
    const Vec rest1 = _mm256_add_pd(e1, xr);
    Vec miss = inexact(rest1, e1, xr);
    Vec ph, pl;
    fastTwoSum(s1, rest1, ph, pl);
    const Vec pr = roundRest(ph, pl);

    // x' = P - y^2, stored.
    Vec s2, e2;
    twoSum(ph, _mm256_sub_pd(_mm256_setzero_pd(), py), s2, e2);
    const Vec rests = _mm256_sub_pd(pr, yr);
    miss = _mm256_or_pd(miss, inexact(rests, pr, _mm256_sub_pd(_mm256_setzero_pd(), yr)));
    const Vec rest2 = _mm256_add_pd(e2, rests);
    miss = _mm256_or_pd(miss, inexact(rest2, e2, rests));
    Vec h, l;
    twoSum(s2, rest2, h, l);
    const Vec nx = _mm256_add_pd(h, roundRest(h, l));

    // Coordinates too small for the next step.
    const Vec magnitude =
        _mm256_min_pd(_mm256_andnot_pd(splat(-0.0), nx), _mm256_andnot_pd(splat(-0.0), ny));
    miss = _mm256_or_pd(miss, _mm256_cmp_pd(magnitude, splat(kSmallest), _CMP_LT_OQ));
    marked = _mm256_or_pd(marked, miss);
    x = nx;
    y = ny;
}

// a + b and a - b, rounded once as the plain operations: the product by one is exact. Formed on
// the multiply units, which the sums leave idle.
[[gnu::always_inline]] inline Vec addOnMul(Vec a, Vec b) {
    return _mm256_fmadd_pd(a, splat(1.0), b);
}
[[gnu::always_inline]] inline Vec subOnMul(Vec a, Vec b) {
    return _mm256_fmsub_pd(a, splat(1.0), b);
}

// The two-sum with half of its operations on the multiply units.
[[gnu::always_inline]] inline void twoSumOnMul(Vec a, Vec b, Vec& s, Vec& e) {
    s = _mm256_add_pd(a, b);
    const Vec bb = subOnMul(s, a);
    e = addOnMul(_mm256_sub_pd(a, _mm256_sub_pd(s, bb)), subOnMul(b, bb));
}

// Whether the exact value v + d lies so near a rounding boundary of the double v that its
// rounding to a 64-bit significand can move it across: then v + (1 + 2^-10) d rounds elsewhere
// than to v. (That rounding moves a value by at most half the last place of 64 bits, 2^-11 of the
// distance from v to the boundary on that side: half a unit of v's last place, a quarter below
// a power of two.)
constexpr double kMoved = 1.0 + 0x1p-10;

[[gnu::always_inline]] inline Vec nearBoundary(Vec v, Vec d) {
    return _mm256_cmp_pd(_mm256_fmadd_pd(d, splat(kMoved), v), v, _CMP_NEQ_OQ);
}

// The same, except where v + d lies exactly halfway between v and a neighbour: then the moved
// value is that neighbour, v + 2d.
[[gnu::always_inline]] inline Vec nearBoundaryNotHalfway(Vec v, Vec d) {
    const Vec moved = _mm256_fmadd_pd(d, splat(kMoved), v);
    return _mm256_and_pd(
        _mm256_cmp_pd(moved, v, _CMP_NEQ_OQ),
        _mm256_cmp_pd(_mm256_sub_pd(moved, v), _mm256_mul_pd(d, splat(2.0)), _CMP_NEQ_OQ));
}

// The two-sum of a - b.
[[gnu::always_inline]] inline void twoDifference(Vec a, Vec b, Vec& s, Vec& e) {
    s = _mm256_sub_pd(a, b);
    const Vec bb = _mm256_sub_pd(s, a);
    e = _mm256_sub_pd(_mm256_sub_pd(a, _mm256_sub_pd(s, bb)), _mm256_add_pd(b, bb));
}

// One step z <- z^2 + c, taken where every stored value is the double nearest the exact value
// of its formula. The extended intermediates move a value by at most 2^-64 of each magnitude
// that enters it; where the exact value lies that near a point halfway between two doubles, the
// lane is doubted, and so are coordinates below kSmallest. The others are the values of the
// extended-precision step. A value exactly halfway with 54 significant bits is held as it is by
// the extended intermediate, which rounds it to even as the double operation does. Returns the
// sum of the heads of x^2 and y^2 (the squared modulus of the iterate before the step, to
// within a few units in its last place).
//
// Away from the real axis the new imaginary part needs no doubt test of its own: the extended
// sum 2t + ci is exact where the smaller operand is zero or at least 2^-10 of the larger (its
// lowest bit lies at most 63 places below the top of the sum), and then the store rounds the
// exact sum as the double addition does. Elsewhere the lane is doubted. The bounds `small` and
// `large` are 2^-10 and 2^10 times |ci|. Near the axis (kNearAxis, ci = 0 included), where |2t|
// often exceeds 2^10 |ci|, the exact sum is formed and tested instead.
struct ImagPart {
    Vec ci, small, large;
};

template <bool kNearAxis>
[[gnu::always_inline]] inline Vec quickStep(Vec cr, const ImagPart& im, Vec& x, Vec& y,
                                            Vec& doubt) {
    const Vec ci = im.ci;
    const Vec px = _mm256_mul_pd(x, x);
    const Vec ex = _mm256_fmsub_pd(x, x, px);
    const Vec py = _mm256_mul_pd(y, y);
    const Vec ey = _mm256_fmsub_pd(y, y, py);
    const Vec t = _mm256_mul_pd(x, y);
    const Vec et = _mm256_fmsub_pd(x, y, t);
    const Vec modulusSq = addOnMul(px, py);
    // t = x y, exact as t + et.
    Vec miss = nearBoundary(t, et);

    Vec s;
    if constexpr (kNearAxis) {
        // y' = 2t + ci, exact as s + e.
        Vec e;
        twoSumOnMul(_mm256_mul_pd(t, splat(2.0)), ci, s, e);
        miss = _mm256_or_pd(miss, nearBoundaryNotHalfway(s, e));
    } else {
        const Vec twoT = _mm256_mul_pd(t, splat(2.0));
        s = _mm256_add_pd(twoT, ci);
        const Vec size = _mm256_andnot_pd(splat(-0.0), twoT);
        miss = _mm256_or_pd(miss, _mm256_or_pd(_mm256_cmp_pd(size, im.small, _CMP_LT_OQ),
                                               _mm256_cmp_pd(size, im.large, _CMP_GT_OQ)));
    }

    // x' = cr + x^2 - y^2 as c + rest, the rests of both sums and both squares gathered (to
    // within 2^-100 of the magnitudes). The roundings of x^2, y^2, cr + x^2 and x' to 64 bits
    // move it by at most 2^-64 of their magnitudes, so the extended value lies between
    // c + (rest - slack) and c + (rest + slack); rounding is monotonic, so where both ends round
    // to the same double, so does it.
    Vec a, b, c, d;
    twoSumOnMul(cr, px, a, b);
    twoDifference(a, py, c, d);
    const Vec rest = _mm256_add_pd(subOnMul(addOnMul(b, ex), ey), d);
    const Vec nx = _mm256_add_pd(c, rest);
    const Vec magnitudes = _mm256_add_pd(
        modulusSq, addOnMul(_mm256_andnot_pd(splat(-0.0), a), _mm256_andnot_pd(splat(-0.0), c)));
    const Vec above = _mm256_fmadd_pd(magnitudes, splat(0x1.02p-64), rest);
    const Vec below = _mm256_fnmadd_pd(magnitudes, splat(0x1.02p-64), rest);
    miss =
        _mm256_or_pd(miss, _mm256_cmp_pd(addOnMul(c, above), _mm256_add_pd(c, below), _CMP_NEQ_OQ));
    const Vec absX = _mm256_andnot_pd(splat(-0.0), nx);

    const Vec smaller = _mm256_min_pd(absX, _mm256_andnot_pd(splat(-0.0), s));
    miss = _mm256_or_pd(miss, _mm256_cmp_pd(smaller, splat(kSmallest), _CMP_LT_OQ));
    doubt = miss;
    x = nx;
    y = s;
    return modulusSq;
}

[[gnu::always_inline]] inline bool inLaneRange(double v) {
    const double m = std::fabs(v);
    return v == 0.0 || (m >= kSmallest && m <= kLargest);
}

// In the second stage the lanes keep their iterates inside the loop, at every multiple of this on
// the row's clock at which a lane's count has reached its next keep.
constexpr uint32_t kKeepClock = 16;

// period::nextFloatKeep for counts held in doubles (exact integers).
[[gnu::always_inline]] inline Vec nextFloatKeeps(Vec count) {
    const Vec gap = _mm256_max_pd(
        splat(period::kFirstGap),
        _mm256_round_pd(_mm256_mul_pd(count, splat(1.0 / 16)), _MM_FROUND_TO_NEG_INF));
    return _mm256_add_pd(count, gap);
}

// The doubted lanes of a step from (x0, y0) again, by exactStep. Out of line: the step is rare,
// and inside the loop it would crowd the registers of the quick steps.
[[gnu::noinline]] void emulateDoubted(Vec cr, Vec ci, Vec doubt, Vec x0, Vec y0, Vec& x, Vec& y,
                                      Vec& marked) {
    Vec ex = x0, ey = y0, missed = _mm256_setzero_pd();
    exactStep(cr, ci, ex, ey, missed);
    x = _mm256_blendv_pd(x, ex, doubt);
    y = _mm256_blendv_pd(y, ey, doubt);
    marked = _mm256_or_pd(marked, _mm256_and_pd(missed, doubt));
}

// One step of the lanes of one vector: quickStep, the doubted lanes again by exactStep (every
// live lane with kEmulateAll), and the lanes whose emulation is not exact added to `marked`.
// Returns the sum of the heads of x^2 and y^2 of the iterate before the step.
template <bool kEmulateAll, bool kNearAxis>
[[gnu::always_inline]] inline Vec laneStep(Vec cr, const ImagPart& im, Vec live, Vec& x, Vec& y,
                                           Vec& marked) {
    const Vec ci = im.ci;
    const Vec x0 = x, y0 = y;
    Vec doubt;
    const Vec m = quickStep<kNearAxis>(cr, im, x, y, doubt);
    // Idle lanes are never doubted in quick steps.
    doubt = kEmulateAll ? live : doubt;
    if (__builtin_expect(_mm256_movemask_pd(doubt) != 0, 0)) {
        emulateDoubted(cr, ci, doubt, x0, y0, x, y, marked);
    }
    return m;
}

// One step of a vector's lanes (laneStep), and the lanes that stop there as bits: those the
// emulation could not follow, those whose squared modulus nears 4 and, with detection, those back
// at their kept iterate.
template <bool kDetect, bool kEmulateAll, bool kNearAxis>
[[gnu::always_inline]] inline uint32_t stepAndStops(Vec cr, const ImagPart& im, Vec live, Vec kx,
                                                    Vec ky, Vec& x, Vec& y, Vec& marked) {
    const Vec m = laneStep<kEmulateAll, kNearAxis>(cr, im, live, x, y, marked);
    Vec s = _mm256_or_pd(marked, _mm256_cmp_pd(m, splat(kNearFour), _CMP_GE_OQ));
    if constexpr (kDetect) {
        s = _mm256_or_pd(
            s, _mm256_and_pd(_mm256_cmp_pd(x, kx, _CMP_EQ_OQ), _mm256_cmp_pd(y, ky, _CMP_EQ_OQ)));
    }
    return static_cast<uint32_t>(_mm256_movemask_pd(s));
}

// The value of every coordinate of an idle lane: each test of a quick step is false there (the
// doubt tests are ordered comparisons), it is never doubted, and it costs what any value costs.
// Values in lanes are never NaN otherwise: the start values are in range, and a lane stops once
// its squared modulus reaches 4, before a coordinate can overflow.
constexpr double kIdle = std::numeric_limits<double>::quiet_NaN();

[[gnu::always_inline]] inline void storeLanes(double* to, Vec lanes, Vec v) {
    _mm256_maskstore_pd(to, _mm256_castpd_si256(lanes), v);
}

[[gnu::always_inline]] inline Vec laneMask(uint32_t bits) {
    return fromBits(_mm256_setr_epi64x(
        -static_cast<int64_t>(bits & 1), -static_cast<int64_t>(bits >> 1 & 1),
        -static_cast<int64_t>(bits >> 2 & 1), -static_cast<int64_t>(bits >> 3 & 1)));
}

// The state of a pixel in or between the stages below.
struct alignas(32) Lanes {
    std::array<double, kLanes> x{}, y{}, prevX{}, prevY{}, cr{}, keptX{}, keptY{};
    // The pixel's start value, for the extended-precision steps when the lane gives it up.
    std::array<double, kLanes> startX{}, startY{};
    // The pass of the row's clock at which the pixel's count was 0, the count of the kept iterate
    // and the count from which the next is kept, as doubles for the vector keeps.
    std::array<double, kLanes> startPass{}, keptCount{}, nextKeep{};
    std::array<int32_t, kLanes> pixel{};
};

struct Survivor {
    int32_t pixel;
    uint32_t count;
    double x, y, cr, startX, startY;
};

// A row goes through two stages, as in the fixed-point lanes. In the first, eight neighbouring
// pixels run their first passes side by side, and those that stop wait for the others; most
// pixels of a picture end here, at the cost of one exit per eight pixels. In the second, each
// lane carries its own pixel: when one stops, the next survivor of the first stage takes its
// place. Iterates are kept for the repeat test at count 0 (the start value) and then, in the
// second stage, from the first gap on as period::nextFloatKeep schedules them.
template <bool kDetect, bool kEmulateAll, bool kNearAxis>
class RowLanes {
  public:
    RowLanes(const FloatRow& row, std::span<FloatOrbit> out)
        : row_(row),
          out_(out),
          passes_(float_orbit::passesFor(row.maxIterations)),
          column_(row.sweepsParameter ? row.paramReal : row.zReal) {}

    double run() {
        std::array<Survivor, kChunk> survivors;
        for (size_t at = 0; at < out_.size(); at += kChunk) {
            const size_t end = std::min(out_.size(), at + kChunk);
            size_t kept = 0;
            for (size_t base = at; base < end; base += kLanes) {
                kept = firstPasses(base, std::min(end, base + kLanes), survivors, kept);
            }
            runSurvivors(std::span(survivors.data(), kept));
        }
        if (row_.work != nullptr) {
            *row_.work += IterationWork{stepped_, plain_};
        }
        return column_;
    }

  private:
    // The iterate, the parameter's real part and the kept iterate of vector v of the lanes.
    [[gnu::always_inline]] void loadVector(int v, Vec& x, Vec& y, Vec& cr, Vec& kx, Vec& ky) const {
        x = _mm256_load_pd(&s_.x[v * kWidth]);
        y = _mm256_load_pd(&s_.y[v * kWidth]);
        cr = _mm256_load_pd(&s_.cr[v * kWidth]);
        kx = _mm256_load_pd(&s_.keptX[v * kWidth]);
        ky = _mm256_load_pd(&s_.keptY[v * kWidth]);
    }

    using Step = float_orbit::QuadraticStep;
    static constexpr size_t kChunk = 640;

    ImagPart imagPart() const {
        const double ci = row_.paramImag;
        const double size = std::fabs(ci);
        return {splat(ci), splat(size * 0x1p-10), splat(size * 0x1p10)};
    }

    // The pixel by the loop of one pixel, its steps counted.
    FloatOrbit onItsOwn(double cr, double x0, double y0) {
        uint32_t steps = 0;
        const FloatOrbit o = iterateFloat(FloatMap::Quadratic, cr, row_.paramImag, x0, y0,
                                          row_.maxIterations, row_.cycles, &steps);
        stepped_ += steps;
        return o;
    }

    void store(int32_t pixel, const FloatOrbit& o) {
        plain_ += static_cast<uint16_t>(o.iterCount);
        FloatOrbit& to = out_[static_cast<size_t>(pixel)];
        to.zReal = o.zReal;
        to.zImag = o.zImag;
        to.modulusSq = o.modulusSq;
        to.iterCount = o.iterCount;
    }

    // Lane k of s_ stopped at count n (a test fired or the limit came): writes its result and
    // returns true, or (a false alarm of the escape test) returns false.
    bool stopped(int k, uint32_t n, bool marked) {
        const double cr = s_.cr[k];
        const Step stepper{cr, row_.paramImag};
        stepped_ += n;
        if (marked) {
            // The lanes cannot follow this pixel exactly.
            store(s_.pixel[k], onItsOwn(cr, s_.startX[k], s_.startY[k]));
            return true;
        }
        FloatOrbit o{s_.x[k], s_.y[k], 0.0, static_cast<int16_t>(n)};
        {
            // The exact squared modulus of the iterate before the step.
            double px = s_.prevX[k];
            double py = s_.prevY[k];
            o.modulusSq = stepper(px, py);
        }
        // The tests in their order: the limit, the escape, the repeat.
        if (n == passes_ || float_orbit::escapes(o.modulusSq)) {
            store(s_.pixel[k], o);
            return true;
        }
        if (kDetect && float_orbit::sameBits(o.zReal, s_.keptX[k]) &&
            float_orbit::sameBits(o.zImag, s_.keptY[k])) {
            const uint32_t period = n - static_cast<uint32_t>(s_.keptCount[k]);
            stepped_ += float_orbit::completePeriodic(stepper, o, n, period, passes_);
            store(s_.pixel[k], o);
            return true;
        }
        stepped_ -= n;
        return false;
    }

    // The first stage for the pixels [begin, end) of the row (at most kLanes): those that do not
    // end in it are added to `survivors` from `kept` on; returns the new count of survivors.
    size_t firstPasses(size_t begin, size_t end, std::span<Survivor> survivors, size_t kept) {
        const double ci = row_.paramImag;
        // Lanes that take part; the others stay frozen from the start.
        uint32_t active = 0;
        uint32_t startsAtOne = 0;
        for (int k = 0; k < kLanes; ++k) {
            s_.x[k] = s_.y[k] = s_.cr[k] = kIdle;
            s_.keptX[k] = s_.keptY[k] = 0.0;
            if (begin + static_cast<size_t>(k) >= end) {
                continue;
            }
            const double cr = row_.sweepsParameter ? column_ : row_.paramReal;
            const double x0 = row_.sweepsParameter ? row_.zReal : column_;
            const double y0 = row_.zImag;
            column_ = walkAdd(column_, row_.columnStep);
            const int32_t pixel = static_cast<int32_t>(begin) + k;
            s_.pixel[k] = pixel;
            s_.cr[k] = cr;
            s_.startX[k] = s_.keptX[k] = x0;
            s_.startY[k] = s_.keptY[k] = y0;
            const bool fits =
                inLaneRange(cr) && inLaneRange(ci) && inLaneRange(x0) && inLaneRange(y0);
            const bool big = std::fabs(x0) >= kSmallest && std::fabs(y0) >= kSmallest;
            if (fits && big) {
                s_.x[k] = x0;
                s_.y[k] = y0;
            } else if (fits && x0 == 0.0 && y0 == 0.0 && passes_ > 1 &&
                       std::fabs(cr) >= kSmallest && std::fabs(ci) >= kSmallest) {
                // The first step from 0 gives c (a zero sum is +0).
                s_.x[k] = cr + 0.0;
                s_.y[k] = ci + 0.0;
                startsAtOne |= 1u << k;
            } else {
                store(pixel, onItsOwn(cr, x0, y0));
                continue;
            }
            active |= 1u << k;
        }
        // The passes: the counts of a lane are the pass plus 0 or 1; the limit and the first
        // gap end the stage.
        uint32_t frozen = ~active & ((1u << kLanes) - 1);
        std::array<uint32_t, kLanes> stopCount{};
        Vec x[kVectors], y[kVectors], px[kVectors], py[kVectors], cr[kVectors], kx[kVectors],
            ky[kVectors], marked[kVectors], still[kVectors];
        for (int v = 0; v < kVectors; ++v) {
            loadVector(v, x[v], y[v], cr[v], kx[v], ky[v]);
            marked[v] = _mm256_setzero_pd();
            still[v] = laneMask(active >> (v * kWidth));
        }
        const ImagPart im = imagPart();
        uint32_t pass = 0;
        while (frozen != (1u << kLanes) - 1 && pass < period::kFirstGap) {
            ++pass;
            uint32_t stop = 0;
#pragma GCC unroll 2
            for (int v = 0; v < kVectors; ++v) {
                px[v] = x[v];
                py[v] = y[v];
                stop |= stepAndStops<kDetect, kEmulateAll, kNearAxis>(cr[v], im, still[v], kx[v],
                                                                      ky[v], x[v], y[v], marked[v])
                        << (v * kWidth);
            }
            if (pass + 1 == passes_) {
                stop |= startsAtOne;
            }
            if (pass == passes_) {
                stop |= ~startsAtOne;
            }
            stop &= ~frozen & ((1u << kLanes) - 1);
            if (stop != 0) {
                for (uint32_t bits = stop; bits != 0; bits &= bits - 1) {
                    const int k = std::countr_zero(bits);
                    stopCount[k] = pass + (startsAtOne >> k & 1);
                }
                frozen |= stop;
                // The stopped lanes leave their state and go idle.
#pragma GCC unroll 2
                for (int v = 0; v < kVectors; ++v) {
                    const Vec lanes = laneMask(stop >> (v * kWidth));
                    storeLanes(&s_.x[v * kWidth], lanes, x[v]);
                    storeLanes(&s_.y[v * kWidth], lanes, y[v]);
                    storeLanes(&s_.prevX[v * kWidth], lanes, px[v]);
                    storeLanes(&s_.prevY[v * kWidth], lanes, py[v]);
                    x[v] = _mm256_blendv_pd(x[v], splat(kIdle), lanes);
                    y[v] = _mm256_blendv_pd(y[v], splat(kIdle), lanes);
                    cr[v] = _mm256_blendv_pd(cr[v], splat(kIdle), lanes);
                    still[v] = _mm256_andnot_pd(lanes, still[v]);
                }
            }
        }
        uint32_t markedBits = 0;
        for (int v = 0; v < kVectors; ++v) {
            storeLanes(&s_.x[v * kWidth], still[v], x[v]);
            storeLanes(&s_.y[v * kWidth], still[v], y[v]);
            markedBits |= static_cast<uint32_t>(_mm256_movemask_pd(marked[v])) << (v * kWidth);
        }
        for (int k = 0; k < kLanes; ++k) {
            if ((active >> k & 1) == 0) {
                continue;
            }
            const bool stop = (frozen >> k & 1) != 0;
            const uint32_t n = stop ? stopCount[k] : pass + (startsAtOne >> k & 1);
            s_.keptCount[k] = 0;
            if (stop && stopped(k, n, (markedBits >> k & 1) != 0)) {
                continue;
            }
            survivors[kept++] = {s_.pixel[k],  n,           s_.x[k], s_.y[k], s_.cr[k],
                                 s_.startX[k], s_.startY[k]};
        }
        return kept;
    }

    // The next survivor into lane k, or the lane idle.
    void start(int k) {
        if (next_ < survivors_.size()) {
            const Survivor& v = survivors_[next_++];
            s_.x[k] = v.x;
            s_.y[k] = v.y;
            s_.cr[k] = v.cr;
            s_.startX[k] = v.startX;
            s_.startY[k] = v.startY;
            // The start value stays the kept iterate until the first gap; from there on the
            // iterate at the lane's start is kept.
            const bool keepsNow = v.count >= period::kFirstGap;
            s_.keptX[k] = keepsNow ? v.x : v.startX;
            s_.keptY[k] = keepsNow ? v.y : v.startY;
            const uint32_t keptCount = keepsNow ? v.count : 0;
            s_.keptCount[k] = keptCount;
            s_.nextKeep[k] = period::nextFloatKeep(keptCount);
            s_.startPass[k] = static_cast<double>(clock_) - v.count;
            s_.pixel[k] = v.pixel;
            liveMask_ |= 1u << k;
            return;
        }
        s_.x[k] = s_.y[k] = s_.cr[k] = kIdle;
        liveMask_ &= ~(1u << k);
    }

    void runSurvivors(std::span<const Survivor> survivors) {
        survivors_ = survivors;
        next_ = 0;
        clock_ = kKeepClock;
        for (int k = 0; k < kLanes; ++k) {
            start(k);
        }
        constexpr uint32_t kLow = (1u << kWidth) - 1;
        while (liveMask_ != 0) {
            if (next_ == survivors_.size() && (liveMask_ & ~kLow) != 0 &&
                std::popcount(liveMask_) <= kWidth) {
                packLanes();
            }
            uint32_t stop = 0;
            uint32_t marked = 0;
            if ((liveMask_ & ~kLow) == 0) {
                // The last pixels of the row: one vector, in half the operations per pass.
                iterateUntil<1>(nextEvent(), stop, marked);
            } else {
                iterateUntil<kVectors>(nextEvent(), stop, marked);
            }
            settle(stop, marked);
        }
    }

    // The live lanes of the upper vector into the idle lanes of the lower one.
    void packLanes() {
        int to = 0;
        for (int k = kWidth; k < kLanes; ++k) {
            if ((liveMask_ >> k & 1) == 0) {
                continue;
            }
            while ((liveMask_ >> to & 1) != 0) {
                ++to;
            }
            for (auto* field : {&s_.x, &s_.y, &s_.cr, &s_.keptX, &s_.keptY, &s_.startX, &s_.startY,
                                &s_.startPass, &s_.keptCount, &s_.nextKeep}) {
                (*field)[to] = (*field)[k];
            }
            s_.pixel[to] = s_.pixel[k];
            s_.x[k] = s_.y[k] = s_.cr[k] = kIdle;
            liveMask_ = (liveMask_ & ~(1u << k)) | 1u << to;
        }
    }

    uint32_t nextEvent() const {
        uint32_t event = UINT32_MAX;
        for (int k = 0; k < kLanes; ++k) {
            if ((liveMask_ >> k & 1) != 0) {
                event = std::min(event, static_cast<uint32_t>(s_.startPass[k] + passes_));
            }
        }
        return event;
    }

    // The passes of the lanes in the first kUsed vectors up to `event` or the first stop.
    template <int kUsed>
    void iterateUntil(uint32_t event, uint32_t& stop, uint32_t& markedBits) {
        Vec x[kUsed], y[kUsed], px[kUsed], py[kUsed], cr[kUsed];
        Vec kx[kUsed], ky[kUsed], marked[kUsed], live[kUsed];
        for (int v = 0; v < kUsed; ++v) {
            loadVector(v, x[v], y[v], cr[v], kx[v], ky[v]);
            marked[v] = _mm256_setzero_pd();
            live[v] = laneMask(liveMask_ >> (v * kWidth));
        }
        const ImagPart im = imagPart();
        uint32_t clock = clock_;
        do {
            uint32_t s = 0;
#pragma GCC unroll 2
            for (int v = 0; v < kUsed; ++v) {
                px[v] = x[v];
                py[v] = y[v];
                s |= stepAndStops<kDetect, kEmulateAll, kNearAxis>(cr[v], im, live[v], kx[v], ky[v],
                                                                   x[v], y[v], marked[v])
                     << (v * kWidth);
            }
            ++clock;
            stop = s & liveMask_;
            if (kDetect && __builtin_expect(clock % kKeepClock == 0 && stop == 0, 0)) {
                keepDue<kUsed>(clock, x, y, kx, ky);
            }
        } while (stop == 0 && clock < event);
        clock_ = clock;
        markedBits = 0;
        for (int v = 0; v < kUsed; ++v) {
            _mm256_store_pd(&s_.keptX[v * kWidth], kx[v]);
            _mm256_store_pd(&s_.keptY[v * kWidth], ky[v]);
            _mm256_store_pd(&s_.x[v * kWidth], x[v]);
            _mm256_store_pd(&s_.y[v * kWidth], y[v]);
            _mm256_store_pd(&s_.prevX[v * kWidth], px[v]);
            _mm256_store_pd(&s_.prevY[v * kWidth], py[v]);
            markedBits |= static_cast<uint32_t>(_mm256_movemask_pd(marked[v])) << (v * kWidth);
        }
        markedBits &= liveMask_;
    }

    // The lanes whose count has reached their next keep keep their iterate (x, y) at `clock`.
    template <int kUsed>
    [[gnu::always_inline]] void keepDue(uint32_t clock, const Vec* x, const Vec* y, Vec* kx,
                                        Vec* ky) {
        const Vec now = splat(static_cast<double>(clock));
        for (int v = 0; v < kUsed; ++v) {
            double* keptCount = &s_.keptCount[v * kWidth];
            double* nextKeep = &s_.nextKeep[v * kWidth];
            const Vec n = _mm256_sub_pd(now, _mm256_load_pd(&s_.startPass[v * kWidth]));
            const Vec next = _mm256_load_pd(nextKeep);
            const Vec due = _mm256_cmp_pd(n, next, _CMP_GE_OQ);
            kx[v] = _mm256_blendv_pd(kx[v], x[v], due);
            ky[v] = _mm256_blendv_pd(ky[v], y[v], due);
            _mm256_store_pd(keptCount, _mm256_blendv_pd(_mm256_load_pd(keptCount), n, due));
            _mm256_store_pd(nextKeep, _mm256_blendv_pd(next, nextFloatKeeps(n), due));
        }
    }

    // The lanes that stopped or met their limit.
    void settle(uint32_t stop, uint32_t marked) {
        for (int k = 0; k < kLanes; ++k) {
            if ((liveMask_ >> k & 1) == 0) {
                continue;
            }
            const auto n = static_cast<uint32_t>(clock_ - s_.startPass[k]);
            if (((stop >> k & 1) != 0 || n == passes_) && stopped(k, n, (marked >> k & 1) != 0)) {
                start(k);
            }
        }
    }

    const FloatRow& row_;
    std::span<FloatOrbit> out_;
    const uint32_t passes_;
    double column_;
    std::span<const Survivor> survivors_;
    size_t next_ = 0;
    uint32_t liveMask_ = 0;
    uint32_t clock_ = 0;
    // The steps the pixels took, and those of plain iteration.
    uint64_t stepped_ = 0;
    uint64_t plain_ = 0;
    Lanes s_;
};

}  // namespace

double floatRowAvx2(const FloatRow& row, std::span<FloatOrbit> out, Steps steps) {
    // Requires the quadratic step and at least one pass per pixel.
    const bool detect = row.cycles == Cycles::Detect;
    if (steps == Steps::EmulateAll) {
        return detect ? RowLanes<true, true, true>(row, out).run()
                      : RowLanes<false, true, true>(row, out).run();
    }
    // Rows nearer the real axis than this have iterates whose 2t exceeds 2^10 |ci|.
    if (std::fabs(row.paramImag) < 0x1p-8) {
        return detect ? RowLanes<true, false, true>(row, out).run()
                      : RowLanes<false, false, true>(row, out).run();
    }
    return detect ? RowLanes<true, false, false>(row, out).run()
                  : RowLanes<false, false, false>(row, out).run();
}

}  // namespace ixoral::row_batches

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
