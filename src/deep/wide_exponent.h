// A double's mantissa with an exponent of its own: value = mantissa x 2^exponent, the mantissa 0
// or of magnitude in [0.5, 1). It holds the differences of pictures deeper than the x87's
// exponent reaches, to 53 bits, at any depth.
#pragma once

#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace ixoral::deep {

// Arithmetic runs on the mantissas as plain doubles and on the exponents as integers, then passes
// through make, which restores the normal form. Negation and fabs skip make because a change of
// sign cannot break that form.
class Wide {
  public:
    Wide() = default;
    // NOLINTNEXTLINE(google-explicit-constructor): numbers convert as doubles do.
    Wide(double value) { *this = make(value, 0); }

    static Wide make(double mantissa, int64_t exponent) {
        Wide w;
        int shift = 0;
        w.mantissa_ = std::frexp(mantissa, &shift);
        // Adds the shift frexp took out: make(12.0, 3) splits 12 into 0.75 and 4 and holds 0.75
        // with exponent 7, which is 96. Zero, infinity and NaN have no useful exponent and get 0.
        w.exponent_ = w.mantissa_ == 0.0 || !std::isfinite(w.mantissa_) ? 0 : exponent + shift;
        return w;
    }

    double mantissa() const { return mantissa_; }
    int64_t exponent() const { return exponent_; }

    double toDouble() const {
        // The clamp keeps the cast to int in range. At 2200 either way ldexp has long since
        // reached infinity or zero, so the result is the same as for the full exponent.
        return std::ldexp(mantissa_, static_cast<int>(std::clamp<int64_t>(exponent_, -2200, 2200)));
    }

    friend Wide operator*(const Wide& a, const Wide& b) {
        // The product of two normal mantissas is at least 0.25 and below 1, so it cannot
        // underflow: 0.5 x 0.5 becomes 0.5 with the exponent one lower.
        return make(a.mantissa_ * b.mantissa_, a.exponent_ + b.exponent_);
    }
    friend Wide operator/(const Wide& a, const Wide& b) {
        return make(a.mantissa_ / b.mantissa_, a.exponent_ - b.exponent_);
    }
    friend Wide operator+(const Wide& a, const Wide& b) {
        // A zero carries exponent 0, which says nothing of its size. Without these two returns,
        // 2^-5000 + 0 would take the zero for the higher operand and lose the other one.
        if (b.mantissa_ == 0.0) {
            return a;
        }
        if (a.mantissa_ == 0.0) {
            return b;
        }
        const Wide& high = a.exponent_ >= b.exponent_ ? a : b;
        const Wide& low = a.exponent_ >= b.exponent_ ? b : a;
        const int64_t apart = high.exponent_ - low.exponent_;
        // So far apart, the lower operand is well under half a unit in the last of the 53 bits and
        // cannot change the sum. The limit also keeps the cast below within int.
        if (apart > 110) {
            return high;
        }
        return make(high.mantissa_ + std::ldexp(low.mantissa_, -static_cast<int>(apart)),
                    high.exponent_);
    }
    friend Wide operator-(const Wide& a) {
        Wide w = a;
        w.mantissa_ = -w.mantissa_;
        return w;
    }
    friend Wide operator-(const Wide& a, const Wide& b) { return a + (-b); }

    // By the sign of the difference; a NaN compares false.
    friend bool operator<(const Wide& a, const Wide& b) { return (a - b).mantissa_ < 0.0; }
    friend bool operator>(const Wide& a, const Wide& b) { return (a - b).mantissa_ > 0.0; }
    friend bool operator<=(const Wide& a, const Wide& b) { return (a - b).mantissa_ <= 0.0; }
    friend bool operator>=(const Wide& a, const Wide& b) { return (a - b).mantissa_ >= 0.0; }
    friend bool operator==(const Wide& a, const Wide& b) { return (a - b).mantissa_ == 0.0; }

    friend Wide fabs(const Wide& a) {
        Wide w = a;
        w.mantissa_ = std::fabs(w.mantissa_);
        return w;
    }
    friend Wide hypot(const Wide& a, const Wide& b) {
        if (a.mantissa_ == 0.0 || b.mantissa_ == 0.0) {
            return a.mantissa_ == 0.0 ? fabs(b) : fabs(a);
        }
        // Scaling by the larger exponent brings the larger operand into [0.5, 1), so the squares
        // cannot overflow: exponents -5000 and -5003 become 0 and -3. The floor of -1100 turns a
        // far smaller operand into zero and keeps the cast in range.
        const int64_t top = std::max(a.exponent_, b.exponent_);
        const auto scaledDown = [top](const Wide& w) {
            return std::ldexp(w.mantissa_,
                              static_cast<int>(std::max<int64_t>(w.exponent_ - top, -1100)));
        };
        return make(std::hypot(scaledDown(a), scaledDown(b)), top);
    }

  private:
    double mantissa_ = 0.0;
    int64_t exponent_ = 0;
};

inline double toDouble(const Wide& value) {
    return value.toDouble();
}

}  // namespace ixoral::deep
