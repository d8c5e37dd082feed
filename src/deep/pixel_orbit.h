// One pixel followed as a difference from the reference orbits, in the scalar type T.
//
// Every kind is iterated as w -> w^2 + c. The Mandelbrot and Julia sets are that map itself. For
// z -> lambda z (1 - z) the change of variable w = lambda (1/2 - z) gives w' = w^2 + c with
// c = lambda (2 - lambda) / 4: Dragonland (z0 = 1/2) starts at w0 = 0, a dragon at
// w0 = lambda (1/2 - z0). The escape test stays the kind's own, |z|^2 >= 4, on
// z = 1/2 - w / lambda.
//
// A pixel's iterate is w = W[m] + d, W the reference it follows and m its index there. Each step
// is d' = (2 W[m] + d) d + dc, dc the pixel's parameter minus the reference's. When |w| falls
// below |d| (the pixel passes nearer the critical point 0 than the reference does), or the
// reference ends, the pixel is rebased: d = w, following the orbit of 0 (the critical orbit) from
// its start, where W = 0. In doubles a pixel is also rebased where a skip ends at a plain step
// that the prefixes from the first index would carry farther than the skips from the next index
// can (a pixel returning near 0 a little off the reference's return). Between, the skips of the
// table take many steps at once.
//
// A pixel inside a component of period P is drawn into an attracting cycle. Where its iterate
// passes near 0 (or the reference's does) no skip holds and it takes a plain step, at the same
// phase of each period once the orbit repeats. The iterate of a plain step is kept at spacings
// that grow with the count; a later one within 2^-12 of the kept one proposes the interval Q
// between them (twice Q where the iterates come nearer by less than half over it), and when the
// plain steps Q and 2Q later come back nearer by half and by half again, down to 2^-20 of the
// iterate (and well above its rounding, 2^-44), the orbit is being drawn in (a repelling cycle
// moves them apart): it never escapes, and whole intervals up to the limit are passed over, so
// that the last steps (which give the last iterates the colourings read) are run from the cycle.
// The derivative over those intervals (the product of 2w, and of the skips' A) must be below 1/2
// in modulus: orbits that slowly pass a repelling cycle come nearer by half too.
//
// A running bound on how far the iterate may lie from the exact one (the rounding of dc, of each
// step, skip and rebasing, carried forward by |2 w|) decides whether the escape tests are certain;
// a pixel whose test lies nearer the circle than the bound is left in doubt (kUncertain), and its
// caller computes it again in more precision.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "deep/complex.h"
#include "deep/deep_render.h"
#include "deep/reference_orbit.h"
#include "deep/scalars.h"
#include "deep/skip_table.h"

namespace ixoral::deep {

// A reference orbit with its skips.
template <class T>
struct Followed {
    Orbit<T> orbit;
    SkipTable<T> skips;
};

// What a pixel's loop reads of the picture.
template <class T>
struct PixelPlan {
    const Followed<T>* entry;     // the orbit a pixel starts on
    const Followed<T>* critical;  // the orbit of 0, which rebased pixels follow
    bool dragon;                  // escape test on z = 1/2 - w / lambda
    int64_t maxIterations;
    Cx<double> c;  // the reference's c
    // An absolute bound on what each plain step adds besides the pixel's own rounding: the
    // reference's rounding in its precision, and that of the pixel's c and start. Far below the
    // pixels' own rounding in doubles and long doubles except at the reference's own point, whose
    // difference is exactly 0; in double-double it matters for every pixel. In the bound's type,
    // which reaches it at every depth.
    Bound<T> referenceRounding = Bound<T>(0.0);
    // The bound in doubles is held times 2^boundExponent, chosen for the picture to keep it (and
    // what each step adds to it) in the normal range, where a deep picture's would be subnormal
    // and every operation on it slow. Exact powers of two keep it a bound. 0 for the pictures
    // whose bound stays normal unscaled.
    int boundExponent = 0;
};

// One pixel's own values.
template <class T>
struct PixelStart {
    Cx<T> d;       // w0 - W[0]
    Cx<T> dc;      // c - the reference's c
    Cx<T> lambda;  // the dragon kinds' lambda
    double slack;  // how far its iterates may lie from the reference's across a skip
};

// The count of a pixel whose escape the rounding of its differences leaves in doubt (see
// followPixel): it is computed again in arbitrary precision.
inline constexpr int64_t kUncertain = -1;

// A bound on the rounding of one step, as a multiple of the unit of the type's last place.
template <class T>
inline constexpr double kRoundingUnit = 0x1p-52;
template <>
inline constexpr double kRoundingUnit<long double> = 0x1p-63;
template <>
inline constexpr double kRoundingUnit<DoubleDouble> = 0x1p-100;

// An absolute bound added to each step's rounding: the double-double's low parts of the
// differences of the deepest pictures fall below the normal range, where a double rounds to
// 2^-1075 absolutely.
template <class T>
inline constexpr double kRoundingFloor = 0.0;
template <>
inline constexpr double kRoundingFloor<DoubleDouble> = 0x1p-1040;

template <class T>
Bound<T> asBound(const T& value) {
    if constexpr (std::is_same_v<T, DoubleDouble>) {
        return toDouble(value);
    } else {
        return value;
    }
}

// norm1(a), and norm1(a - b), where they only steer a pixel's path (where it rebases, which
// interval it proposes as a cycle's): in doubles for the double-double.
template <class T>
auto roughNorm(const Cx<T>& a) {
    if constexpr (std::is_same_v<T, DoubleDouble>) {
        return std::fabs(a.re.hi()) + std::fabs(a.im.hi());
    } else {
        return norm1(a);
    }
}
template <class T>
auto roughDistance(const Cx<T>& a, const Cx<T>& b) {
    if constexpr (std::is_same_v<T, DoubleDouble>) {
        return std::fabs(a.re.hi() - b.re.hi()) + std::fabs(a.im.hi() - b.im.hi());
    } else {
        return norm1(a - b);
    }
}

// norm1(a) for the bound: for the double-double from the high parts, rounded up past the low
// ones (each at most 2^-53 of its high part).
template <class T>
Bound<T> boundNorm(const Cx<T>& a) {
    if constexpr (std::is_same_v<T, DoubleDouble>) {
        return (std::fabs(a.re.hi()) + std::fabs(a.im.hi())) * (1.0 + 0x1p-50);
    } else {
        return norm1(a);
    }
}

// 2 x, exactly.
template <class T>
T doubled(const T& value) {
    return value * 2;
}
inline DoubleDouble doubled(const DoubleDouble& value) {
    return {value.hi() * 2, value.lo() * 2};
}

// What the escape test in doubles adds to the bound: w rounded to doubles and its squares, about
// 2^-51 of |w| near the circle.
inline constexpr double kTestRounding = 0x1p-48;

// The pixel's loop, with the bound scaled (see boundExponent) or not.
template <class T, bool kScaledBound>
DeepPixel followPixelWith(const PixelPlan<T>& plan, const PixelStart<T>& start) {
    const Followed<T>* on = plan.entry;
    const Cx<T>* w0 = on->orbit.points.data();
    int64_t last = static_cast<int64_t>(on->orbit.points.size()) - 1;
    const int64_t limit = plan.maxIterations;
    const Cx<T> dc = start.dc;
    Cx<T> d = start.d;
    // A running bound on how far the iterate lies from the exact one: each step's rounding,
    // carried forward by |2 w| (and its own square).
    // The skips are as exact as their tolerance.
    using B = Bound<T>;
    // `error` is the bound times `scale` (see boundExponent); `toScale` brings a size to it.
    constexpr bool kScaled = kScaledBound && std::is_same_v<B, double>;
    const B scale = kScaled ? B(std::ldexp(1.0, plan.boundExponent)) : B(1.0);
    const B unscale = kScaled ? B(std::ldexp(1.0, -plan.boundExponent)) : B(1.0);
    const auto toScale = [&](const B& size) { return kScaled ? size * scale : size; };
    // Below the least bound the escape test reads (2^-1000 unscaled), so that unscaling it
    // stays normal too.
    const B errorFloor = kScaled ? B(std::ldexp(1.0, plan.boundExponent - 1000)) : B(0.0);
    const auto unscaled = [&](const B& scaled) {
        return kScaled ? std::max(scaled, errorFloor) * unscale : scaled;
    };
    const B unit = static_cast<B>(std::max(kRoundingUnit<T>, plan.critical->skips.tolerance()));
    const B dcSize = asBound(norm1(dc));
    const B dcScaled = toScale(dcSize);
    const B dcRounding = unit * dcScaled;
    const B referenceRounding = toScale(B(plan.referenceRounding));
    B error = unit * toScale(asBound(norm1(d))) + dcRounding + referenceRounding;
    // What every plain step adds besides its products' rounding.
    const B stepRounding =
        unit * dcScaled + dcRounding + toScale(B(kRoundingFloor<T>)) + referenceRounding;
    const Cx<double> lambda{toDouble(start.lambda.re), toDouble(start.lambda.im)};
    const double lambdaNorm = lambda.re * lambda.re + lambda.im * lambda.im;
    const double inverseNorm = plan.dragon ? 1.0 / lambdaNorm : 0.0;
    // From the error of w to that of z = 1/2 - w / lambda.
    const double errorScale = plan.dragon ? std::sqrt(inverseNorm) : 1.0;
    // |z|^2 of the kind's own variable.
    const auto modulusOf = [&](const Cx<double>& w) {
        if (!plan.dragon) {
            return w.re * w.re + w.im * w.im;
        }
        const double qr = (w.re * lambda.re + w.im * lambda.im) * inverseNorm;
        const double qi = (w.im * lambda.re - w.re * lambda.im) * inverseNorm;
        const double zr = 0.5 - qr;
        return zr * zr + qi * qi;
    };
    int64_t m = 0;
    int64_t n = 0;
    double previous = 0.0;
    int64_t fromFirst = 0;  // the length of the last skip from the first index
    bool afterSkip = false;
    // The plain step kept, and the proposed interval with its last plain step.
    uint64_t plainSteps = 0;
    int64_t keptAt = 0;
    Cx<T> kept{};
    int64_t interval = 0;  // 0: none proposed
    int64_t proposedAt = 0;
    Cx<T> proposed{};
    T proposedDistance{};
    Cx<T> multiplier{};  // d w / d w over the steps since the last plain step of the interval
    int settling = 0;
    DeepPixel pixel;
    for (;;) {
        const Cx<T> w = w0[m] + d;
        if (n >= limit) {
            pixel.count = n;
            pixel.modulusSq = previous;
            // Im z < 0; for the dragons z = 1/2 - w / lambda: Im(w conj(lambda)) > 0.
            pixel.imagNegative =
                plan.dragon ? w.im * start.lambda.re - w.re * start.lambda.im > T(0) : w.im < T(0);
            return pixel;
        }
        const Cx<double> wd{toDouble(w.re), toDouble(w.im)};
        const double modulus = modulusOf(wd);
        // The escape test is certain when the circle lies farther than the error bound.
        B bound = unscaled(error);
        const double doubt = toDouble(bound) * errorScale + kTestRounding;
        if (!(doubt < 0.5) ||
            (modulus > (2.0 - doubt) * (2.0 - doubt) && modulus < (2.0 + doubt) * (2.0 + doubt))) {
            pixel.count = kUncertain;
            return pixel;
        }
        if (modulus >= 4.0) {
            // One step more, in doubles: the iterate is far from every reference.
            const Cx<double> cd{plan.c.re + toDouble(dc.re), plan.c.im + toDouble(dc.im)};
            const Cx<double> next = wd * wd + cd;
            pixel.count = n + 1;
            pixel.modulusSq = modulus;
            pixel.imagNegative =
                plan.dragon ? next.im * lambda.re - next.re * lambda.im > 0.0 : next.im < 0.0;
            return pixel;
        }
        const auto rebase = [&] {
            error = error + unit * toScale(asBound(norm1(w)) + asBound(norm1(d)));
            bound = unscaled(error);
            d = w;
            on = plan.critical;
            w0 = on->orbit.points.data();
            last = static_cast<int64_t>(on->orbit.points.size()) - 1;
            m = 0;
        };
        if (m == last || roughNorm(w) < roughNorm(d)) {
            rebase();
        }
        int64_t length = 0;
        const B size = boundNorm(d);
        const double slack = start.slack + toDouble(bound);
        const Skip<T>* skip =
            m == on->skips.first() && on->skips.hasPrefixes()
                ? on->skips.findFromFirst(size, slack, limit - n, fromFirst, length)
                : on->skips.find(m, size, slack, limit - n, length);
        if (skip != nullptr) {
            if (m == on->skips.first()) {
                fromFirst = length;
            }
            // Each of its steps is linear to the tolerance, and rounded once.
            const B stepsTaken = B(static_cast<double>(length) + 1.0);
            error = skip->growth * error + unit * stepsTaken *
                                               (asBound(norm1(skip->a)) * toScale(size) +
                                                asBound(norm1(skip->b)) * dcScaled);
            d = skip->a * d + skip->b * dc;
            if (interval != 0) {
                multiplier = multiplier * skip->a;
            }
            m += length;
            n += length;
            afterSkip = true;
            continue;
        }
        // A plain step here, and the skips from the next index are no longer than its alignment
        // allows; rebased, the pixel takes its plain step at 0 and then the prefixes from the
        // first index, for a difference about w^2 + dc. Where the prefix it took there last
        // holds and is longer (as for a pixel that returns near 0 a little off the reference's
        // return), it is rebased.
        // Only where a skip ended: a run of plain steps does not return to it. Only in doubles:
        // a difference rebased at a return is the iterate itself, larger than the one from the
        // reference, and so is the bound of the steps that follow; the long doubles (for the
        // pixels the doubles leave in doubt) keep the difference from the reference, which
        // settles most of them.
        const int64_t offset = m + 1 - on->skips.first();
        if (std::is_same_v<T, double> && afterSkip && m > 0 && offset > 0 &&
            fromFirst > (int64_t{1} << std::countr_zero(static_cast<uint64_t>(offset)))) {
            const B wSize = boundNorm(w);
            const B rebasedSize = wSize * wSize * B(2) + dcSize;
            const SkipTable<T>& table = plan.critical->skips;
            // The first prefix, at hand, turns most pixels away; a long one lies far in memory.
            if (table.holdsFromFirst(rebasedSize, slack, limit - n - 1, 1) &&
                table.holdsFromFirst(rebasedSize, slack, limit - n - 1, fromFirst)) {
                rebase();
            }
        }
        afterSkip = false;
        ++plainSteps;
        if (interval != 0 && n == proposedAt + interval) {
            const T distance = norm1(w - proposed);
            // Distances near the rounding of the iterate tell nothing: a pixel that stays by a
            // repelling point, its difference from the reference growing far below the
            // iterate's last bit, looks fixed.
            const bool resolved = distance > static_cast<T>(0x1p-44) * norm1(w);
            if (settling < 0 && resolved) {
                // The first distance over a doubled interval: the next is measured against it.
                settling = 0;
                proposedAt = n;
                proposed = w;
                proposedDistance = distance;
            } else if (settling >= 0 && distance + distance < proposedDistance &&
                       norm1(multiplier) < T(0.5) && resolved) {
                ++settling;
                proposedAt = n;
                proposed = w;
                proposedDistance = distance;
                // Not for the double-double: its pixels are those the doubles left in doubt,
                // which pass by cycles of the boundary (contracting as they come, they leave).
                if (!std::is_same_v<T, DoubleDouble> && settling >= 2 &&
                    distance < static_cast<T>(0x1p-20) * norm1(w)) {
                    n += (limit - 1 - n) / interval * interval;
                    interval = 0;
                }
            } else if (settling >= 0 && distance < proposedDistance && norm1(multiplier) < T(1) &&
                       resolved && interval < limit / 4) {
                // Drawn in, but by less than half over the interval: the same test over twice
                // the interval, from here.
                interval *= 2;
                proposedAt = n;
                proposed = w;
                settling = -1;
            } else {
                interval = 0;
            }
        } else if (interval != 0 && n > proposedAt + interval) {
            interval = 0;
        } else if (interval == 0 && plainSteps > 1) {
            const auto distance = roughDistance(w, kept);
            if (distance < static_cast<decltype(distance)>(0x1p-12) * roughNorm(w)) {
                interval = n - keptAt;
                proposedAt = n;
                proposed = w;
                proposedDistance = distance;
                settling = 0;
            }
        }
        if (interval != 0) {
            const Cx<T> twiceW{doubled(w.re), doubled(w.im)};
            multiplier = n == proposedAt ? twiceW : multiplier * twiceW;
        }
        // Kept at spacings that grow with the count (a quarter of the largest power of two
        // below it), so that a cycle of any length is proposed soon after the orbit settles.
        const auto spacing = std::max<uint64_t>(1, std::bit_floor(plainSteps) / 4);
        if ((plainSteps & (spacing - 1)) == 0) {
            keptAt = n;
            kept = w;
        }
        const Cx<T> twice{doubled(w0[m].re) + d.re, doubled(w0[m].im) + d.im};
        const B growth = B(2.0 * std::sqrt(wd.re * wd.re + wd.im * wd.im));
        // Its own square as the bound times the bound unscaled, which stays normal.
        error = growth * error + error * bound +
                unit * B(4.0) * boundNorm(twice) * toScale(boundNorm(d)) + stepRounding;
        d = twice * d + dc;
        ++m;
        ++n;
        previous = modulus;
    }
}

template <class T>
DeepPixel followPixel(const PixelPlan<T>& plan, const PixelStart<T>& start) {
    return plan.boundExponent != 0 ? followPixelWith<T, true>(plan, start)
                                   : followPixelWith<T, false>(plan, start);
}

}  // namespace ixoral::deep
