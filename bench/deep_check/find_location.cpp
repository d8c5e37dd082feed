// ixoral_deep_find: the lowest-period component of the Mandelbrot set within 10^-R of a point,
// its nucleus (Newton's method) and its copy scale: a deep place that shows structure.
//
//   ixoral_deep_find RE IM R BITS
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "support/deep_minibrots.h"

int main(int argc, char** argv) {
    using ixoral::deep::Real;
    if (argc != 5) {
        std::fprintf(stderr, "usage: ixoral_deep_find RE IM R BITS\n");
        return 2;
    }
    const mpfr_prec_t bits = std::atol(argv[4]);
    Real re(bits), im(bits), sRe(bits), sIm(bits), t(bits);
    mpfr_set_str(re.get(), argv[1], 10, MPFR_RNDN);
    mpfr_set_str(im.get(), argv[2], 10, MPFR_RNDN);
    const int64_t period = ixoral::deep_check::discPeriod(re, im, -std::atof(argv[3]), 10000000);
    if (period == 0 || !ixoral::deep_check::nucleus(re, im, period)) {
        std::printf("no nucleus (period %ld)\n", static_cast<long>(period));
        return 1;
    }
    ixoral::deep_check::copyScale(re, im, period, sRe, sIm);
    mpfr_hypot(t.get(), sRe.get(), sIm.get(), MPFR_RNDN);
    long e = 0;
    const double m = mpfr_get_d_2exp(&e, t.get(), MPFR_RNDN);
    const double scale10 = std::log10(m) + static_cast<double>(e) * std::log10(2.0);
    const int digits = static_cast<int>(-scale10) + 25;
    std::printf("period %ld, copy size 1e%.2f\n", static_cast<long>(period), scale10);
    mpfr_printf("%.*Re\n%.*Re\n", digits, re.get(), digits, im.get());
    return 0;
}
