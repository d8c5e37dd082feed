// Deep places of the Mandelbrot set found by its own mathematics: the period of the lowest-period
// component within a disc (the first n at which the disc's image under the n-th iterate contains 0,
// judged by the linearised orbit), its nucleus by Newton's method, and its size and orientation
// (the complex scale by which it copies the whole set).
#pragma once

#include <cstdint>
#include <string>

#include "deep/exact.h"

namespace ixoral::deep_check {

// The first n <= maxPeriod with |z_n| < |dz_n/dc| radius at c, or 0.
int64_t discPeriod(const deep::Real& cRe, const deep::Real& cIm, double radiusExponent10,
                   int64_t maxPeriod);

// Newton's method for the root of z_period(c) = 0 from (cRe, cIm), in place; false when it did not
// settle.
bool nucleus(deep::Real& cRe, deep::Real& cIm, int64_t period);

// The copy's complex scale at a nucleus of that period: 1 / (b l^2) with l the product of 2 z_i
// over the cycle and b the sum of the reciprocals of its partial products.
void copyScale(const deep::Real& cRe, const deep::Real& cIm, int64_t period, deep::Real& sRe,
               deep::Real& sIm);

}  // namespace ixoral::deep_check
