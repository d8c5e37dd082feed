// Where each pixel of a W x H grid of a view starts: its difference from the reference's point
// and the plan of the reference's orbits it follows, formed from the exact centre, the same for
// the whole picture at once and for rows of it.
#pragma once

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "deep/double_double.h"
#include "deep/exact.h"
#include "deep/pixel_orbit.h"
#include "deep/reference.h"
#include "model/deep_view.h"
#include "model/fractal_kind.h"

namespace ixoral::deep {

// What every pixel of a picture shares: the plan of the orbits it follows, and where its
// difference from the reference's point starts.
template <class T>
struct PictureStarts {
    PixelPlan<T> plan;
    FractalKind kind;
    int width;
    int height;
    Cx<T> offset;  // the view's centre minus the reference's
    T columnStep;
    T rowStep;
    Cx<T> lambda;
    double slack;

    PixelStart<T> operator()(int x, int y) const {
        const Cx<T> p{offset.re + T(2 * x - width) * columnStep / 2,
                      offset.im + T(height - 2 * y) * rowStep / 2};
        PixelStart<T> start{};
        start.lambda = lambda;
        start.slack = slack;
        switch (kind) {
            case FractalKind::Mandelbrot:
                start.dc = p;
                break;
            case FractalKind::Julia:
                start.d = p;
                break;
            case FractalKind::Dragonland: {
                // c - C = dl (1 - L - dl / 2) / 2 for lambda = L + dl.
                const Cx<T> factor{T(1) - lambda.re - p.re / 2, -lambda.im - p.im / 2};
                start.dc = scaled(p * factor, T(0.5));
                start.lambda = lambda + p;
                start.slack = slack + 2.5 * toDouble(norm1(p));
                break;
            }
            case FractalKind::Dragon:
                // w0 - W0 = -lambda (z0 - Z0).
                start.d = scaled(lambda * p, T(-1));
                break;
        }
        return start;
    }
};

template <class T>
PictureStarts<T> picturesStarts(const DeepView& view, int width, int height,
                                const Reference& reference, const ReferenceOrbits<T>& orbits) {
    const mpfr_prec_t precision = reference.precision();
    Real offsetRe(precision);
    Real offsetIm(precision);
    parseNumber(offsetRe, view.centreRe);
    parseNumber(offsetIm, view.centreIm);
    mpfr_sub(offsetRe.get(), offsetRe.get(), reference.centreRe().get(), MPFR_RNDN);
    mpfr_sub(offsetIm.get(), offsetIm.get(), reference.centreIm().get(), MPFR_RNDN);
    Real realStep(precision);
    Real imagStep(precision);
    gridSteps(view, height, realStep, imagStep);
    const double lambdaSize = std::hypot(toDouble(orbits.lambda.re), toDouble(orbits.lambda.im));
    PictureStarts<T> starts{
        PixelPlan<T>{orbits.separateEntry ? &orbits.entry : &orbits.critical, &orbits.critical,
                     describe(view.kind).floatMap == FloatMap::Dragon, view.maxIterations,
                     orbits.c},
        view.kind,
        width,
        height,
        {fromMpfr<T>(offsetRe.get()), fromMpfr<T>(offsetIm.get())},
        fromMpfr<T>(realStep.get()),
        fromMpfr<T>(imagStep.get()),
        orbits.lambda,
        1e-12 * (1.0 + lambdaSize)};
    // The reference's own rounding: each MPFR step rounds its parts (below 2 in modulus, as c) at
    // 2^-precision relatively, the pixel's c and start likewise.
    starts.plan.referenceRounding = powerOfTwo<Bound<T>>(10 - static_cast<long>(precision));
    // A bound in doubles held at about the step's reciprocal stays normal. Above steps of 2^-800
    // the bound (2^-52 of the differences at least) and the reference's rounding stay far above
    // 2^-1022 unscaled.
    const double step = std::fabs(toDouble(starts.columnStep));
    if (std::is_same_v<Bound<T>, double> && std::isnormal(step)) {
        int exponent = 0;
        std::frexp(step, &exponent);
        starts.plan.boundExponent = exponent < -800 ? std::min(-exponent, 1000) : 0;
    }
    return starts;
}

}  // namespace ixoral::deep
