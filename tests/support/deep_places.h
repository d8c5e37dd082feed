// Deep places near the Misiurewicz point c = i of the Mandelbrot set: the lowest-period copy
// within 10^-(depth - 1) of i + 10^-depth (0.3 + 0.2i), its nucleus and its copy scale, and a
// point of the copy's seahorse valley.
#pragma once

#include <cstdint>
#include <string>

namespace ixoral::deep_check {

struct Place {
    int64_t period = 0;
    double log10Size = 0.0;  // of |copy scale|
    // nucleus + scale (-0.743643887037151 + 0.131825904205330i): the copy's seahorse valley.
    std::string re;
    std::string im;
};

// `depth` about half the decimal exponent of the copy's size.
Place placeNearI(int depth);

}  // namespace ixoral::deep_check
