// The last pass of the deep arithmetic: the pixels every difference from the reference left in
// doubt, each iterated on its own as brute force does, but in fixed point on whole limbs.
#pragma once

#include <mpfr.h>

#include "deep/deep_render.h"

namespace ixoral::deep {

// Pixel (x, y) of the W x H picture, its point formed to `precision` bits as bruteForcePixel
// forms it, and iterated with at least `precision` + 32 bits after the binary point: the square
// in two products ((x + y)(x - y) and 2xy), truncated to the grid of those bits, and the escape
// test in doubles wherever the iterate lies farther than 2^-28 of its modulus from the circle,
// exact on the iterate near it. Views whose parameter or start lies beyond 16 in a coordinate
// are left to bruteForcePixel.
DeepPixel lastPassPixel(const DeepView& view, int width, int height, int x, int y,
                        mpfr_prec_t precision);

}  // namespace ixoral::deep
