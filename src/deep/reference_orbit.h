// The reference orbit: w -> w^2 + c iterated in arbitrary precision from one start, every iterate
// rounded into the hardware type the pixels are followed in.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "deep/complex.h"
#include "deep/exact.h"
#include "deep/scalars.h"

namespace ixoral::deep {

// Whether an iterate (in doubles) lies where every pixel near it has escaped: the orbit ends
// there.
using OrbitEnd = std::function<bool(double re, double im)>;

// Calls emit(re, im) for w_0 = start, w_1, ... until `length` iterates are emitted or one after
// w_0 satisfies `ends` (it is emitted, then the orbit stops). Returns false when `cancel` was set.
bool iterateReference(const Real& startRe, const Real& startIm, const Real& cRe, const Real& cIm,
                      int64_t length, const OrbitEnd& ends, const std::atomic<bool>* cancel,
                      const std::function<void(mpfr_srcptr re, mpfr_srcptr im)>& emit);

// One orbit in the pixels' type.
template <class T>
struct Orbit {
    std::vector<Cx<T>> points;
    bool escaped = false;  // it ended at an iterate outside, not at its length
};

template <class T>
bool computeOrbit(const Real& startRe, const Real& startIm, const Real& cRe, const Real& cIm,
                  int64_t length, const OrbitEnd& ends, const std::atomic<bool>* cancel,
                  Orbit<T>& orbit) {
    orbit.points.clear();
    const bool done = iterateReference(
        startRe, startIm, cRe, cIm, length, ends, cancel, [&orbit](mpfr_srcptr re, mpfr_srcptr im) {
            orbit.points.push_back({fromMpfr<T>(re), fromMpfr<T>(im)});
        });
    orbit.escaped = static_cast<int64_t>(orbit.points.size()) < length;
    return done;
}

// The same, every iterate also rounded into long double in `finer` and into double-double in
// `finest` (when not null).
template <class T>
bool computeOrbits(const Real& startRe, const Real& startIm, const Real& cRe, const Real& cIm,
                   int64_t length, const OrbitEnd& ends, const std::atomic<bool>* cancel,
                   Orbit<T>& orbit, Orbit<long double>* finer, Orbit<DoubleDouble>* finest) {
    if (finer == nullptr && finest == nullptr) {
        return computeOrbit(startRe, startIm, cRe, cIm, length, ends, cancel, orbit);
    }
    orbit.points.clear();
    if (finer != nullptr) {
        finer->points.clear();
    }
    if (finest != nullptr) {
        finest->points.clear();
    }
    const bool done = iterateReference(
        startRe, startIm, cRe, cIm, length, ends, cancel,
        [&orbit, finer, finest](mpfr_srcptr re, mpfr_srcptr im) {
            orbit.points.push_back({fromMpfr<T>(re), fromMpfr<T>(im)});
            if (finer != nullptr) {
                finer->points.push_back({fromMpfr<long double>(re), fromMpfr<long double>(im)});
            }
            if (finest != nullptr) {
                finest->points.push_back({fromMpfr<DoubleDouble>(re), fromMpfr<DoubleDouble>(im)});
            }
        });
    orbit.escaped = static_cast<int64_t>(orbit.points.size()) < length;
    if (finer != nullptr) {
        finer->escaped = orbit.escaped;
    }
    if (finest != nullptr) {
        finest->escaped = orbit.escaped;
    }
    return done;
}

}  // namespace ixoral::deep
