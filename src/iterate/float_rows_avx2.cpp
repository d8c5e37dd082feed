// The quadratic floating-point step z -> z^2 + c on eight pixels at once, in two AVX2 vectors of
// four doubles, with exactly the results of the extended-precision steps, in the two stages of
// row_batches.h.
//
// The exact values are carried by error-free transformations, each giving a result as a rounded
// double and the error of that rounding, exactly: the product a b as p = a b rounded and
// fma(a, b, -p); TwoSum, the sum a + b as s = a + b rounded and (a - (s - b')) + (b - b') with
// b' = s - a, for any operands; FastTwoSum, the same as b - (s - a), where a is zero or of an
// exponent at least that of b.
//
// Each stored value of the step (x y, and the new x and y) is its formula's exact value rounded
// twice: the extended intermediates round to 64-bit significands, the store to 53 bits. That is
// the double nearest the exact value except where the exact value lies within about 2^-63 of its
// magnitudes from a point halfway between two doubles. So a step goes in three tiers:
// - quickStep forms the exact value of each formula to far better than a double (the products'
//   errors by fused multiply-adds, the sums' by TwoSums), takes the nearest double, and doubts
//   the lanes where the exact value lies that near a halfway point (a few in a thousand);
// - exactStep takes the doubted lanes again with every extended intermediate emulated: an
//   extended value is a pair h + r of doubles, r a multiple of the value's last significand
//   place q; rounding to 64 bits keeps h and rounds the rest with C = 1.5 x 2^52 q, as
//   (C + l) - C, ties to even (h is an even multiple of q, so that is the tie rule of the whole
//   significand); a stored value is h + r rounded once more;
// - where the emulation itself would need more than doubles hold, the lane is marked and its
//   pixel computed again by the extended-precision steps: a sum whose rest (the error of the
//   TwoSum and the rests of the operands) is not exact in one double, which takes operands some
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
// The lanes stop for the exact escape test when the sum of the heads of x^2 and y^2 reaches this.
// The heads and their sum are each rounded to 53 bits; the extended-precision step rounds the
// squares and their sum to 64 bits and the sum once more to 53. Near 4 the two results lie
// within 2^-49 of each other, so every lane whose squared modulus reaches 4 stops. The margin of
// 2^-40 is ample, and a false alarm (a stop whose exact squared modulus is below 4, after which
// the lane goes on) needs a sum within 2^-40 of 4.
constexpr double kNearFour = 4.0 - 0x1p-40;

// The bound on what the four roundings to 64 bits inside x' = (cr + x^2) - y^2 (of x^2, of y^2,
// of cr + x^2 and of the difference) move it, per unit of the sum of their magnitudes. Rounding
// to nearest moves a value by at most half a unit in the last place of its 64-bit significand,
// 2^-64 of its magnitude, so the four together move x' by at most 2^-64 times the sum of the
// four magnitudes. The lanes have that sum only from the double heads (each term and each sum
// within a few 2^-53 of its value) and the rest of x' to within about 2^-100 of the magnitudes;
// the factor 1 + 2^-7 covers both many times over, at the cost of a doubted interval 1/128
// wider than the roundings need.
constexpr double kRoundingSlack = 0x1.02p-64;

[[gnu::always_inline]] inline Vec splat(double v) {
    return _mm256_set1_pd(v);
}
[[gnu::always_inline]] inline __m256i bits(Vec v) {
    return _mm256_castpd_si256(v);
}
[[gnu::always_inline]] inline Vec fromBits(__m256i v) {
    return _mm256_castsi256_pd(v);
}

// TwoSum: the sum a + b as s + e exactly.
[[gnu::always_inline]] inline void twoSum(Vec a, Vec b, Vec& s, Vec& e) {
    s = _mm256_add_pd(a, b);
    const Vec bb = _mm256_sub_pd(s, a);
    e = _mm256_add_pd(_mm256_sub_pd(a, _mm256_sub_pd(s, bb)), _mm256_sub_pd(b, bb));
}

// FastTwoSum: the same, where a is zero or of an exponent at least that of b.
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
    // x^2 and y^2 in extended precision: the nearest double and the rest rounded to 64 bits.
    const Vec xSq = _mm256_mul_pd(x, x);
    const Vec xSqRest = roundRest(xSq, _mm256_fmsub_pd(x, x, xSq));
    const Vec ySq = _mm256_mul_pd(y, y);
    const Vec ySqRest = roundRest(ySq, _mm256_fmsub_pd(y, y, ySq));
    // t = x y, stored.
    const Vec xy = _mm256_mul_pd(x, y);
    const Vec t = _mm256_add_pd(xy, roundRest(xy, _mm256_fmsub_pd(x, y, xy)));

    // y' = (t + t) + ci, stored.
    Vec yHead, yErr;
    twoSum(_mm256_add_pd(t, t), ci, yHead, yErr);
    const Vec newY = _mm256_add_pd(yHead, roundRest(yHead, yErr));

    // P = cr + x^2 in extended precision, as pHead + pRest.
    Vec sumP, errP;
    twoSum(cr, xSq, sumP, errP);
    const Vec tailP = _mm256_add_pd(errP, xSqRest);
    Vec miss = inexact(tailP, errP, xSqRest);
    Vec pHead, pLow;
    fastTwoSum(sumP, tailP, pHead, pLow);
    const Vec pRest = roundRest(pHead, pLow);

    // x' = P - y^2, stored.
    Vec sumX, errX;
    twoSum(pHead, _mm256_sub_pd(_mm256_setzero_pd(), ySq), sumX, errX);
    const Vec rests = _mm256_sub_pd(pRest, ySqRest);
    miss = _mm256_or_pd(miss, inexact(rests, pRest, _mm256_sub_pd(_mm256_setzero_pd(), ySqRest)));
    const Vec tailX = _mm256_add_pd(errX, rests);
    miss = _mm256_or_pd(miss, inexact(tailX, errX, rests));
    Vec xHead, xLow;
    twoSum(sumX, tailX, xHead, xLow);
    const Vec newX = _mm256_add_pd(xHead, roundRest(xHead, xLow));

    // Coordinates too small for the next step.
    const Vec magnitude =
        _mm256_min_pd(_mm256_andnot_pd(splat(-0.0), newX), _mm256_andnot_pd(splat(-0.0), newY));
    miss = _mm256_or_pd(miss, _mm256_cmp_pd(magnitude, splat(kSmallest), _CMP_LT_OQ));
    marked = _mm256_or_pd(marked, miss);
    x = newX;
    y = newY;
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
    // x^2, y^2 and x y, each exact as the rounded product and its error.
    const Vec xSq = _mm256_mul_pd(x, x);
    const Vec xSqErr = _mm256_fmsub_pd(x, x, xSq);
    const Vec ySq = _mm256_mul_pd(y, y);
    const Vec ySqErr = _mm256_fmsub_pd(y, y, ySq);
    const Vec t = _mm256_mul_pd(x, y);
    const Vec tErr = _mm256_fmsub_pd(x, y, t);
    const Vec modulusSq = addOnMul(xSq, ySq);
    // The stored t.
    Vec miss = nearBoundary(t, tErr);

    Vec newY;
    if constexpr (kNearAxis) {
        // y' = 2t + ci, exact as newY + newYErr.
        Vec newYErr;
        twoSumOnMul(_mm256_mul_pd(t, splat(2.0)), ci, newY, newYErr);
        miss = _mm256_or_pd(miss, nearBoundaryNotHalfway(newY, newYErr));
    } else {
        const Vec twoT = _mm256_mul_pd(t, splat(2.0));
        newY = _mm256_add_pd(twoT, ci);
        const Vec size = _mm256_andnot_pd(splat(-0.0), twoT);
        miss = _mm256_or_pd(miss, _mm256_or_pd(_mm256_cmp_pd(size, im.small, _CMP_LT_OQ),
                                               _mm256_cmp_pd(size, im.large, _CMP_GT_OQ)));
    }

    // x' = cr + x^2 - y^2 as xHead + rest: cr + xSq = sumP + errP and sumP - ySq = xHead + errX
    // exactly, the errors of both sums and both squares gathered in `rest` (to within 2^-100 of
    // the magnitudes). The roundings to 64 bits move the extended value by at most
    // kRoundingSlack times the sum of the magnitudes, so it lies between xHead + (rest - slack)
    // and xHead + (rest + slack); rounding is monotonic, so where both ends round to the same
    // double, so does it.
    Vec sumP, errP, xHead, errX;
    twoSumOnMul(cr, xSq, sumP, errP);
    twoDifference(sumP, ySq, xHead, errX);
    const Vec rest = _mm256_add_pd(subOnMul(addOnMul(errP, xSqErr), ySqErr), errX);
    const Vec newX = _mm256_add_pd(xHead, rest);
    const Vec magnitudes = _mm256_add_pd(modulusSq, addOnMul(_mm256_andnot_pd(splat(-0.0), sumP),
                                                             _mm256_andnot_pd(splat(-0.0), xHead)));
    const Vec above = _mm256_fmadd_pd(magnitudes, splat(kRoundingSlack), rest);
    const Vec below = _mm256_fnmadd_pd(magnitudes, splat(kRoundingSlack), rest);
    miss = _mm256_or_pd(
        miss, _mm256_cmp_pd(addOnMul(xHead, above), _mm256_add_pd(xHead, below), _CMP_NEQ_OQ));
    const Vec absX = _mm256_andnot_pd(splat(-0.0), newX);

    const Vec smaller = _mm256_min_pd(absX, _mm256_andnot_pd(splat(-0.0), newY));
    miss = _mm256_or_pd(miss, _mm256_cmp_pd(smaller, splat(kSmallest), _CMP_LT_OQ));
    doubt = miss;
    x = newX;
    y = newY;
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
    const Vec modulusSq = quickStep<kNearAxis>(cr, im, x, y, doubt);
    // Idle lanes are never doubted in quick steps.
    doubt = kEmulateAll ? live : doubt;
    if (__builtin_expect(_mm256_movemask_pd(doubt) != 0, 0)) {
        emulateDoubted(cr, ci, doubt, x0, y0, x, y, marked);
    }
    return modulusSq;
}

// One step of a vector's lanes (laneStep), and the lanes that stop there as bits: those the
// emulation could not follow, those whose squared modulus nears 4 and, with detection, those back
// at their kept iterate.
template <bool kDetect, bool kEmulateAll, bool kNearAxis>
[[gnu::always_inline]] inline uint32_t stepAndStops(Vec cr, const ImagPart& im, Vec live, Vec keptX,
                                                    Vec keptY, Vec& x, Vec& y, Vec& marked) {
    const Vec modulusSq = laneStep<kEmulateAll, kNearAxis>(cr, im, live, x, y, marked);
    Vec stops = _mm256_or_pd(marked, _mm256_cmp_pd(modulusSq, splat(kNearFour), _CMP_GE_OQ));
    if constexpr (kDetect) {
        stops = _mm256_or_pd(stops, _mm256_and_pd(_mm256_cmp_pd(x, keptX, _CMP_EQ_OQ),
                                                  _mm256_cmp_pd(y, keptY, _CMP_EQ_OQ)));
    }
    return static_cast<uint32_t>(_mm256_movemask_pd(stops));
}

// The value of every coordinate of an idle lane: each test of a quick step is false there (the
// doubt tests are ordered comparisons), it is never doubted, and it costs what any value costs.
// Values in lanes are never NaN otherwise: the start values are in range, and a lane stops once
// its squared modulus reaches 4, before a coordinate can overflow.
constexpr double kIdle = std::numeric_limits<double>::quiet_NaN();

// Stores the lanes of v that `which` selects.
[[gnu::always_inline]] inline void storeLanes(double* to, Vec which, Vec v) {
    _mm256_maskstore_pd(to, _mm256_castpd_si256(which), v);
}

// The lanes of one vector whose bits are set, as a mask.
[[gnu::always_inline]] inline Vec laneMask(uint32_t bits) {
    return fromBits(_mm256_setr_epi64x(
        -static_cast<int64_t>(bits & 1), -static_cast<int64_t>(bits >> 1 & 1),
        -static_cast<int64_t>(bits >> 2 & 1), -static_cast<int64_t>(bits >> 3 & 1)));
}

// The state of a pixel in or between the stages below.
struct alignas(32) LaneState {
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

// The two stages of row_batches.h for a row of the quadratic step. Iterates are kept for the
// repeat test at count 0 (the start value) and then, in the second stage, from the first gap on
// as period::nextFloatKeep schedules them, at the ticks of kKeepClock.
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
    [[gnu::always_inline]] void loadVector(int v, Vec& x, Vec& y, Vec& cr, Vec& keptX,
                                           Vec& keptY) const {
        x = _mm256_load_pd(&lanes_.x[v * kWidth]);
        y = _mm256_load_pd(&lanes_.y[v * kWidth]);
        cr = _mm256_load_pd(&lanes_.cr[v * kWidth]);
        keptX = _mm256_load_pd(&lanes_.keptX[v * kWidth]);
        keptY = _mm256_load_pd(&lanes_.keptY[v * kWidth]);
    }

    using Step = float_orbit::QuadraticStep;

    ImagPart imagPart() const {
        const double ci = row_.paramImag;
        const double size = std::fabs(ci);
        return {splat(ci), splat(size * 0x1p-10), splat(size * 0x1p10)};
    }

    // The pixel by the loop of one pixel, its steps counted.
    FloatOrbit onItsOwn(double cr, double x0, double y0) {
        uint32_t steps = 0;
        const FloatOrbit orbit = iterateFloat(FloatMap::Quadratic, cr, row_.paramImag, x0, y0,
                                              row_.maxIterations, row_.cycles, &steps);
        stepped_ += steps;
        return orbit;
    }

    void store(int32_t pixel, const FloatOrbit& orbit) {
        plain_ += static_cast<uint16_t>(orbit.iterCount);
        FloatOrbit& to = out_[static_cast<size_t>(pixel)];
        to.zReal = orbit.zReal;
        to.zImag = orbit.zImag;
        to.modulusSq = orbit.modulusSq;
        to.iterCount = orbit.iterCount;
    }

    // Lane k stopped at count n (a test fired or the limit came): writes its result and
    // returns true, or (a false alarm of the escape test) returns false.
    bool stopped(int k, uint32_t n, bool marked) {
        const double cr = lanes_.cr[k];
        const Step stepper{cr, row_.paramImag};
        stepped_ += n;
        if (marked) {
            // The lanes cannot follow this pixel exactly.
            store(lanes_.pixel[k], onItsOwn(cr, lanes_.startX[k], lanes_.startY[k]));
            return true;
        }
        FloatOrbit orbit{lanes_.x[k], lanes_.y[k], 0.0, static_cast<int16_t>(n)};
        {
            // The exact squared modulus of the iterate before the step.
            double prevX = lanes_.prevX[k];
            double prevY = lanes_.prevY[k];
            orbit.modulusSq = stepper(prevX, prevY);
        }
        // The tests in their order: the limit, the escape, the repeat.
        if (n == passes_ || float_orbit::escapes(orbit.modulusSq)) {
            store(lanes_.pixel[k], orbit);
            return true;
        }
        if (kDetect && float_orbit::sameBits(orbit.zReal, lanes_.keptX[k]) &&
            float_orbit::sameBits(orbit.zImag, lanes_.keptY[k])) {
            const uint32_t period = n - static_cast<uint32_t>(lanes_.keptCount[k]);
            stepped_ += float_orbit::completePeriodic(stepper, orbit, n, period, passes_);
            store(lanes_.pixel[k], orbit);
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
            lanes_.x[k] = lanes_.y[k] = lanes_.cr[k] = kIdle;
            lanes_.keptX[k] = lanes_.keptY[k] = 0.0;
            if (begin + static_cast<size_t>(k) >= end) {
                continue;
            }
            const double cr = row_.sweepsParameter ? column_ : row_.paramReal;
            const double x0 = row_.sweepsParameter ? row_.zReal : column_;
            const double y0 = row_.zImag;
            column_ = walkAdd(column_, row_.columnStep);
            const int32_t pixel = static_cast<int32_t>(begin) + k;
            lanes_.pixel[k] = pixel;
            lanes_.cr[k] = cr;
            lanes_.startX[k] = lanes_.keptX[k] = x0;
            lanes_.startY[k] = lanes_.keptY[k] = y0;
            const bool fits =
                inLaneRange(cr) && inLaneRange(ci) && inLaneRange(x0) && inLaneRange(y0);
            const bool big = std::fabs(x0) >= kSmallest && std::fabs(y0) >= kSmallest;
            if (fits && big) {
                lanes_.x[k] = x0;
                lanes_.y[k] = y0;
            } else if (fits && x0 == 0.0 && y0 == 0.0 && passes_ > 1 &&
                       std::fabs(cr) >= kSmallest && std::fabs(ci) >= kSmallest) {
                // The first step from 0 gives c (a zero sum is +0).
                lanes_.x[k] = cr + 0.0;
                lanes_.y[k] = ci + 0.0;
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
        Vec x[kVectors], y[kVectors], prevX[kVectors], prevY[kVectors], cr[kVectors],
            keptX[kVectors], keptY[kVectors], marked[kVectors], still[kVectors];
        for (int v = 0; v < kVectors; ++v) {
            loadVector(v, x[v], y[v], cr[v], keptX[v], keptY[v]);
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
                prevX[v] = x[v];
                prevY[v] = y[v];
                stop |= stepAndStops<kDetect, kEmulateAll, kNearAxis>(
                            cr[v], im, still[v], keptX[v], keptY[v], x[v], y[v], marked[v])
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
                    const Vec stopping = laneMask(stop >> (v * kWidth));
                    storeLanes(&lanes_.x[v * kWidth], stopping, x[v]);
                    storeLanes(&lanes_.y[v * kWidth], stopping, y[v]);
                    storeLanes(&lanes_.prevX[v * kWidth], stopping, prevX[v]);
                    storeLanes(&lanes_.prevY[v * kWidth], stopping, prevY[v]);
                    x[v] = _mm256_blendv_pd(x[v], splat(kIdle), stopping);
                    y[v] = _mm256_blendv_pd(y[v], splat(kIdle), stopping);
                    cr[v] = _mm256_blendv_pd(cr[v], splat(kIdle), stopping);
                    still[v] = _mm256_andnot_pd(stopping, still[v]);
                }
            }
        }
        uint32_t markedBits = 0;
        for (int v = 0; v < kVectors; ++v) {
            storeLanes(&lanes_.x[v * kWidth], still[v], x[v]);
            storeLanes(&lanes_.y[v * kWidth], still[v], y[v]);
            markedBits |= static_cast<uint32_t>(_mm256_movemask_pd(marked[v])) << (v * kWidth);
        }
        for (int k = 0; k < kLanes; ++k) {
            if ((active >> k & 1) == 0) {
                continue;
            }
            const bool stop = (frozen >> k & 1) != 0;
            const uint32_t n = stop ? stopCount[k] : pass + (startsAtOne >> k & 1);
            lanes_.keptCount[k] = 0;
            if (stop && stopped(k, n, (markedBits >> k & 1) != 0)) {
                continue;
            }
            survivors[kept++] = {
                lanes_.pixel[k], n, lanes_.x[k], lanes_.y[k], lanes_.cr[k], lanes_.startX[k],
                lanes_.startY[k]};
        }
        return kept;
    }

    // The next survivor into lane k, or the lane idle.
    void start(int k) {
        if (next_ < survivors_.size()) {
            const Survivor& survivor = survivors_[next_++];
            lanes_.x[k] = survivor.x;
            lanes_.y[k] = survivor.y;
            lanes_.cr[k] = survivor.cr;
            lanes_.startX[k] = survivor.startX;
            lanes_.startY[k] = survivor.startY;
            // The start value stays the kept iterate until the first gap; from there on the
            // iterate at the lane's start is kept.
            const bool keepsNow = survivor.count >= period::kFirstGap;
            lanes_.keptX[k] = keepsNow ? survivor.x : survivor.startX;
            lanes_.keptY[k] = keepsNow ? survivor.y : survivor.startY;
            const uint32_t keptCount = keepsNow ? survivor.count : 0;
            lanes_.keptCount[k] = keptCount;
            lanes_.nextKeep[k] = period::nextFloatKeep(keptCount);
            lanes_.startPass[k] = static_cast<double>(clock_) - survivor.count;
            lanes_.pixel[k] = survivor.pixel;
            liveMask_ |= 1u << k;
            return;
        }
        lanes_.x[k] = lanes_.y[k] = lanes_.cr[k] = kIdle;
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
            for (auto* field :
                 {&lanes_.x, &lanes_.y, &lanes_.cr, &lanes_.keptX, &lanes_.keptY, &lanes_.startX,
                  &lanes_.startY, &lanes_.startPass, &lanes_.keptCount, &lanes_.nextKeep}) {
                (*field)[to] = (*field)[k];
            }
            lanes_.pixel[to] = lanes_.pixel[k];
            lanes_.x[k] = lanes_.y[k] = lanes_.cr[k] = kIdle;
            liveMask_ = (liveMask_ & ~(1u << k)) | 1u << to;
        }
    }

    uint32_t nextEvent() const {
        uint32_t event = UINT32_MAX;
        for (int k = 0; k < kLanes; ++k) {
            if ((liveMask_ >> k & 1) != 0) {
                event = std::min(event, static_cast<uint32_t>(lanes_.startPass[k] + passes_));
            }
        }
        return event;
    }

    // The passes of the lanes in the first kUsed vectors up to `event` or the first stop.
    template <int kUsed>
    void iterateUntil(uint32_t event, uint32_t& stop, uint32_t& markedBits) {
        Vec x[kUsed], y[kUsed], prevX[kUsed], prevY[kUsed], cr[kUsed];
        Vec keptX[kUsed], keptY[kUsed], marked[kUsed], live[kUsed];
        for (int v = 0; v < kUsed; ++v) {
            loadVector(v, x[v], y[v], cr[v], keptX[v], keptY[v]);
            marked[v] = _mm256_setzero_pd();
            live[v] = laneMask(liveMask_ >> (v * kWidth));
        }
        const ImagPart im = imagPart();
        uint32_t clock = clock_;
        do {
            uint32_t stops = 0;
#pragma GCC unroll 2
            for (int v = 0; v < kUsed; ++v) {
                prevX[v] = x[v];
                prevY[v] = y[v];
                stops |= stepAndStops<kDetect, kEmulateAll, kNearAxis>(
                             cr[v], im, live[v], keptX[v], keptY[v], x[v], y[v], marked[v])
                         << (v * kWidth);
            }
            ++clock;
            stop = stops & liveMask_;
            if (kDetect && __builtin_expect(clock % kKeepClock == 0 && stop == 0, 0)) {
                keepDue<kUsed>(clock, x, y, keptX, keptY);
            }
        } while (stop == 0 && clock < event);
        clock_ = clock;
        markedBits = 0;
        for (int v = 0; v < kUsed; ++v) {
            _mm256_store_pd(&lanes_.keptX[v * kWidth], keptX[v]);
            _mm256_store_pd(&lanes_.keptY[v * kWidth], keptY[v]);
            _mm256_store_pd(&lanes_.x[v * kWidth], x[v]);
            _mm256_store_pd(&lanes_.y[v * kWidth], y[v]);
            _mm256_store_pd(&lanes_.prevX[v * kWidth], prevX[v]);
            _mm256_store_pd(&lanes_.prevY[v * kWidth], prevY[v]);
            markedBits |= static_cast<uint32_t>(_mm256_movemask_pd(marked[v])) << (v * kWidth);
        }
        markedBits &= liveMask_;
    }

    // The lanes whose count has reached their next keep keep their iterate (x, y) at `clock`.
    template <int kUsed>
    [[gnu::always_inline]] void keepDue(uint32_t clock, const Vec* x, const Vec* y, Vec* keptX,
                                        Vec* keptY) {
        const Vec now = splat(static_cast<double>(clock));
        for (int v = 0; v < kUsed; ++v) {
            double* keptCount = &lanes_.keptCount[v * kWidth];
            double* nextKeep = &lanes_.nextKeep[v * kWidth];
            const Vec n = _mm256_sub_pd(now, _mm256_load_pd(&lanes_.startPass[v * kWidth]));
            const Vec next = _mm256_load_pd(nextKeep);
            const Vec due = _mm256_cmp_pd(n, next, _CMP_GE_OQ);
            keptX[v] = _mm256_blendv_pd(keptX[v], x[v], due);
            keptY[v] = _mm256_blendv_pd(keptY[v], y[v], due);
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
            const auto n = static_cast<uint32_t>(clock_ - lanes_.startPass[k]);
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
    LaneState lanes_;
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
