// Numbers in arbitrary precision (MPFR), and the exact points of a view's pixels.
#pragma once

#include <mpfr.h>

#include <cstdint>
#include <string>

#include "model/deep_view.h"

namespace ixoral::deep {

// One MPFR number, owned; every operation rounds to nearest.
class Real {
  public:
    explicit Real(mpfr_prec_t precision) { mpfr_init2(value_, precision); }
    ~Real() { mpfr_clear(value_); }
    Real(const Real&) = delete;
    Real& operator=(const Real&) = delete;

    mpfr_ptr get() { return value_; }
    mpfr_srcptr get() const { return value_; }
    mpfr_prec_t precision() const { return mpfr_get_prec(value_); }

  private:
    mpfr_t value_;
};

// Reads a decimal number; false (and the number unchanged) when the text is not one, or not
// finite.
bool parseNumber(Real& into, const std::string& text);

// The highest limit: its reference orbit alone takes 16 to 32 bytes an iteration.
inline constexpr int64_t kMostIterations = 1000000000;

// The view's numbers, checked: a kind of the table, numbers that parse, a positive side, a grid of
// at least one pixel, a limit up to kMostIterations. Throws std::invalid_argument naming what is
// wrong.
void checkView(const DeepView& view, int width, int height);

// The bits that place the view's pixels apart: log2 of the largest coordinate over the smallest
// step, rounded up, at least 53.
mpfr_prec_t pixelBits(const DeepView& view, int width, int height);

// The ratio of the column step to the row step: pixelAspect, or 1.8 x 350 / 1024 for the dragon.
double columnRatio(FractalKind kind);

// The exact point of pixel (x, y) to `precision` bits (rounded once or twice at that precision).
void pixelPoint(const DeepView& view, int width, int height, int x, int y, Real& re, Real& im);

// The steps of the grid at `precision`.
void gridSteps(const DeepView& view, int height, Real& realStep, Real& imagStep);

}  // namespace ixoral::deep
