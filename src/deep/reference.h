// What a reference holds: the view it was built for, its centre in full precision, and the
// orbits with their skips in the hardware type of the view's depth.
#pragma once

#include <memory>
#include <variant>

#include "deep/deep_render.h"
#include "deep/exact.h"
#include "deep/pixel_orbit.h"

namespace ixoral::deep {

// The hardware type a view's differences are held in, by the depth of its side.
enum class Arithmetic { Double, LongDouble, Wide };
Arithmetic arithmeticFor(const DeepView& view);

template <class T>
struct ReferenceOrbits {
    Followed<T> entry;     // from the view's start (the Julia sets and dragons only)
    Followed<T> critical;  // from 0
    bool separateEntry = false;
    Cx<T> lambda;  // the dragon kinds' lambda at the reference
    Cx<double> c;  // the map's c at the reference
};

class Reference {
  public:
    Reference(const DeepView& view, int width, int height, mpfr_prec_t precision);

    const DeepView& view() const { return view_; }
    Arithmetic arithmetic() const { return arithmetic_; }
    mpfr_prec_t precision() const { return precision_; }
    const Real& centreRe() const { return *centreRe_; }
    const Real& centreIm() const { return *centreIm_; }
    // How far from the centre a pixel's point may lie (the skips were built for it).
    double reach() const { return reach_; }

    // How long the orbits and their tables took to build, in seconds (for the benchmarks); the
    // tables of `finest` count when they are built.
    double orbitSeconds = 0.0;
    mutable double tableSeconds = 0.0;

    std::variant<std::monostate, ReferenceOrbits<double>, ReferenceOrbits<long double>,
                 ReferenceOrbits<Wide>>
        orbits;
    // For the double arithmetic, the same orbits in long double, for the pixels whose escape the
    // doubles leave in doubt.
    std::unique_ptr<ReferenceOrbits<long double>> finer;
    // And in double-double, with skips of their own, for those the long doubles leave in doubt.
    std::unique_ptr<ReferenceOrbits<DoubleDouble>> finest;

  private:
    DeepView view_;
    Arithmetic arithmetic_;
    mpfr_prec_t precision_;
    std::unique_ptr<Real> centreRe_;
    std::unique_ptr<Real> centreIm_;
    double reach_;
};

// The distance of the farthest pixel of the W x H picture of `view` from `centre` (re, im), in
// doubles (rounded up a little).
double farthestPixel(const DeepView& view, int width, int height, const Real& re, const Real& im);

}  // namespace ixoral::deep
