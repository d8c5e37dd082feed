// Bilinear skips along a reference orbit. While a pixel's difference d from the reference is small
// enough that d^2 is below 2^-53 of 2 W d, a step is linear in d and in the parameter's difference
// dc: d' = A d + B dc with A = 2 W, B = 1. Such steps compose (A = A2 A1, B = A2 B1 + B2), and a
// composition holds for every |d| below a radius that keeps each of its steps linear, given the
// largest |dc| of the picture. Level j of the table holds the compositions of 2^j steps that start
// at the indices first + k 2^j.
//
// A skip passes iterates whose escape test the pixel does not make: each skip keeps the smallest
// margin by which the reference stays inside at those iterates, and a pixel takes it only when
// the margin exceeds how far its own iterates can lie from the reference's.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <type_traits>
#include <vector>

#include "deep/complex.h"
#include "deep/scalars.h"

namespace ixoral::deep {

// The linearity tolerance: 2^-53 keeps every skip as exact as a rounded double step.
inline constexpr double kSkipTolerance = 0x1p-53;

template <class T>
struct Skip {
    Cx<T> a;
    Cx<T> b;
    Bound<T> growth{};  // |a|, rounded up: how far it carries a pixel's error
    Bound<T> radius{};  // valid for norm1(d) below it
    double margin;      // how far inside the iterates it passes lie; infinite for one step
};

// The margin by which an iterate of the reference lies inside the kind's escape circle.
using InsideMargin = std::function<double(double re, double im)>;

template <class T>
class SkipTable {
  public:
    SkipTable() = default;

    // Skips along `orbit` from index `first` on (an orbit from 0 gains nothing at index 0), for
    // parameter differences up to dcMax (0 for the Julia sets and dragons). Keeps at most about
    // 2^20 skips: the shortest levels are left out of a long orbit.
    void build(const std::vector<Cx<T>>& orbit, int64_t first, double dcMax,
               const InsideMargin& inside, double tolerance = kSkipTolerance) {
        tolerance_ = tolerance;
        levels_.clear();
        prefixes_.clear();
        first_ = first;
        const int64_t steps = static_cast<int64_t>(orbit.size()) - 1 - first;
        if (steps < 1) {
            return;
        }
        lowest_ = std::max(0, static_cast<int>(std::bit_width(static_cast<uint64_t>(steps))) - 19);
        const auto reach = static_cast<Bound<T>>(dcMax);
        const auto single = [&](int64_t i) {
            Skip<T> s;
            s.a = {orbit[static_cast<size_t>(i)].re * 2, orbit[static_cast<size_t>(i)].im * 2};
            s.b = {T(1), T(0)};
            s.growth = roundedUp(modulus(s.a));
            s.radius = static_cast<Bound<T>>(tolerance) * modulus(s.a);
            s.margin = std::numeric_limits<double>::infinity();
            return s;
        };
        const auto marginAt = [&](int64_t i) {
            const Cx<T>& w = orbit[static_cast<size_t>(i)];
            return inside(toDouble(w.re), toDouble(w.im));
        };
        std::vector<Skip<T>> level(static_cast<size_t>(steps >> lowest_));
        const int64_t span = int64_t{1} << lowest_;
        for (size_t k = 0; k < level.size(); ++k) {
            const int64_t start = first + static_cast<int64_t>(k) * span;
            Skip<T> s = single(start);
            for (int64_t i = start + 1; i < start + span; ++i) {
                s = compose(s, single(i), marginAt(i), reach);
            }
            level[k] = s;
        }
        levels_.push_back(std::move(level));
        // Every composition from the first index: a rebased pixel starts there at each return.
        const auto prefixLength = static_cast<size_t>(std::min<int64_t>(steps, kMostPrefixes));
        prefixes_.resize(prefixLength);
        if (prefixLength > 0) {
            prefixes_[0] = single(first);
            for (size_t k = 1; k < prefixLength; ++k) {
                const int64_t i = first + static_cast<int64_t>(k);
                prefixes_[k] = compose(prefixes_[k - 1], single(i), marginAt(i), reach);
            }
        }
        for (int j = lowest_ + 1; (steps >> j) > 0; ++j) {
            const std::vector<Skip<T>>& below = levels_.back();
            std::vector<Skip<T>> next(static_cast<size_t>(steps >> j));
            const int64_t half = int64_t{1} << (j - 1);
            for (size_t k = 0; k < next.size(); ++k) {
                const int64_t middle = first + static_cast<int64_t>(2 * k + 1) * half;
                next[k] = compose(below[2 * k], below[2 * k + 1], marginAt(middle), reach);
            }
            levels_.push_back(std::move(next));
        }
    }

    // No skips: a pixel's every step is plain, rounded at `tolerance`.
    void clear(double tolerance) {
        tolerance_ = tolerance;
        levels_.clear();
        prefixes_.clear();
        first_ = 0;
    }

    // The longest skip from index m that holds for a difference of norm1 `size`, whose passed
    // iterates lie more than `slack` inside, and that leaves at least one step of `stepsLeft`;
    // its length in `length`. Null when there is none.
    const Skip<T>* find(int64_t m, Bound<T> size, double slack, int64_t stepsLeft,
                        int64_t& length) const {
        const int64_t offset = m - first_;
        if (offset < 0 || levels_.empty() || (offset & ((int64_t{1} << lowest_) - 1)) != 0) {
            return nullptr;
        }
        const int top = lowest_ + static_cast<int>(levels_.size()) - 1;
        int j = offset == 0 ? top : std::min(top, std::countr_zero(static_cast<uint64_t>(offset)));
        for (; j >= lowest_; --j) {
            const std::vector<Skip<T>>& level = levels_[static_cast<size_t>(j - lowest_)];
            const auto k = static_cast<size_t>(offset >> j);
            const int64_t span = int64_t{1} << j;
            if (k >= level.size() || span >= stepsLeft) {
                continue;
            }
            const Skip<T>& s = level[k];
            if (size < s.radius && s.margin > slack) {
                length = span;
                return &s;
            }
        }
        return nullptr;
    }

    // The longest composition from the first index that holds (as find), its length in `length`;
    // `hint`, the length a pixel took there before, is tried first.
    const Skip<T>* findFromFirst(Bound<T> size, double slack, int64_t stepsLeft, int64_t hint,
                                 int64_t& length) const {
        const auto count = static_cast<int64_t>(prefixes_.size());
        const auto holds = [&](int64_t l) { return holdsFromFirst(size, slack, stepsLeft, l); };
        // The lengths that hold are 1 up to some L: gallop from the hint, then halve.
        int64_t good = 0;
        int64_t bad = 0;
        if (hint >= 1 && holds(hint)) {
            good = hint;
            int64_t reach = 1;
            bad = good + reach;
            while (holds(bad)) {
                good = bad;
                reach *= 2;
                bad = good + reach;
            }
        } else {
            bad = hint >= 1 ? std::min(hint, count + 1) : count + 1;
            if (!holds(1)) {
                return nullptr;
            }
            good = 1;
        }
        while (bad - good > 1) {
            const int64_t middle = good + (bad - good) / 2;
            if (holds(middle)) {
                good = middle;
            } else {
                bad = middle;
            }
        }
        length = good;
        return &prefixes_[static_cast<size_t>(good - 1)];
    }

    // Whether the composition of `length` steps from the first index holds (as find).
    bool holdsFromFirst(Bound<T> size, double slack, int64_t stepsLeft, int64_t length) const {
        if (length < 1 || length > static_cast<int64_t>(prefixes_.size()) || length >= stepsLeft) {
            return false;
        }
        const Skip<T>& s = prefixes_[static_cast<size_t>(length - 1)];
        return size < s.radius && s.margin > slack;
    }

    int64_t first() const { return first_; }
    // The linearity tolerance it was built with.
    double tolerance() const { return tolerance_; }
    bool hasPrefixes() const { return !prefixes_.empty(); }

    size_t skips() const {
        size_t count = 0;
        for (const auto& level : levels_) {
            count += level.size();
        }
        return count;
    }

  private:
    // |a| in the bound's type; for the double-double from the high parts, rounded up past the low
    // ones (so that a radius it divides comes out smaller).
    static Bound<T> modulus(const Cx<T>& a) {
        if constexpr (std::is_same_v<T, DoubleDouble>) {
            return std::hypot(a.re.hi(), a.im.hi()) * (1.0 + 0x1p-50);
        } else {
            using std::hypot;
            return hypot(a.re, a.im);
        }
    }

    // Above hypot's rounding (within an ulp).
    static Bound<T> roundedUp(Bound<T> value) { return value * Bound<T>(1.0 + 0x1p-50); }

    // x, then y; `middle` is the margin of the iterate between them.
    static Skip<T> compose(const Skip<T>& x, const Skip<T>& y, double middle, Bound<T> reach) {
        Skip<T> s;
        s.a = y.a * x.a;
        s.b = y.a * x.b + y.b;
        // After x, |d| <= |A1| |d0| + |B1| reach must stay below y's radius. A comparison that
        // fails on a NaN (overflowed coefficients) gives no radius.
        using R = Bound<T>;  // a radius needs no low part
        const R left = y.radius - modulus(x.b) * reach;
        s.growth = roundedUp(modulus(s.a));
        const R scale = x.growth;
        R radius = R(0);
        if (left > R(0)) {
            if (scale == R(0)) {
                radius = x.radius;
            } else {
                const R bound = left / scale;
                radius = bound >= x.radius ? x.radius : (bound >= R(0) ? bound : R(0));
            }
        }
        s.radius = radius;
        s.margin = std::min(std::min(x.margin, y.margin), middle);
        return s;
    }

    // The double-double's pixels are few: prefixes past 2^16 (each saving a few skips where an
    // orbit of longer period returns) do not pay for their memory there.
    static constexpr int64_t kMostPrefixes = int64_t{1}
                                             << (std::is_same_v<T, DoubleDouble> ? 16 : 20);

    int64_t first_ = 0;
    double tolerance_ = kSkipTolerance;
    int lowest_ = 0;
    std::vector<Skip<T>> prefixes_;             // prefixes_[k]: the k + 1 steps from first_
    std::vector<std::vector<Skip<T>>> levels_;  // levels_[j - lowest_]
};

}  // namespace ixoral::deep
