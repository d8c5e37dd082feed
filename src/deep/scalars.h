// The hardware scalar types a pixel's difference from the reference is held in, and how MPFR
// numbers become them.
#pragma once

#include <mpfr.h>

#include <cmath>

#include "deep/double_double.h"
#include "deep/wide_exponent.h"

namespace ixoral::deep {

template <class T>
T fromMpfr(mpfr_srcptr value);
template <>
inline double fromMpfr<double>(mpfr_srcptr value) {
    return mpfr_get_d(value, MPFR_RNDN);
}
template <>
inline long double fromMpfr<long double>(mpfr_srcptr value) {
    return mpfr_get_ld(value, MPFR_RNDN);
}

template <>
inline DoubleDouble fromMpfr<DoubleDouble>(mpfr_srcptr value) {
    return doubleDoubleOf(value);
}

template <>
inline Wide fromMpfr<Wide>(mpfr_srcptr value) {
    long exponent = 0;
    const double mantissa = mpfr_get_d_2exp(&exponent, value, MPFR_RNDN);
    return Wide::make(mantissa, exponent);
}

// The type a bound on a pixel's rounding (and a skip's radius) is kept in: the pixel's own, but a
// double for the double-double, whose low part a bound does not need.
template <class T>
struct BoundOf {
    using type = T;
};
template <>
struct BoundOf<DoubleDouble> {
    using type = double;
};
template <class T>
using Bound = typename BoundOf<T>::type;

// 2^exponent in a bound's type, exactly, at any exponent the type reaches.
template <class B>
B powerOfTwo(long exponent);
template <>
inline double powerOfTwo<double>(long exponent) {
    return std::ldexp(1.0, static_cast<int>(exponent));
}
template <>
inline long double powerOfTwo<long double>(long exponent) {
    return std::ldexp(1.0L, static_cast<int>(exponent));
}
template <>
inline Wide powerOfTwo<Wide>(long exponent) {
    return Wide::make(1.0, exponent);
}

inline double toDouble(double value) {
    return value;
}
inline double toDouble(long double value) {
    return static_cast<double>(value);
}

}  // namespace ixoral::deep
