// Deep views of the four kinds for checking and timing the deep arithmetic, made in MPFR from
// points of known structure: Misiurewicz points of the Mandelbrot set (the orbit of 0 lands on a
// repelling cycle, so the boundary shows detail at every depth), repelling fixed points of Julia
// sets, and the same points carried to Dragonland and the dragons by c = lambda (2 - lambda) / 4
// and w = lambda (1/2 - z).
#pragma once

#include <cstdint>
#include <string>

#include "model/deep_view.h"

namespace ixoral::deep_check {

enum class Seed {
    MisiurewiczI,  // c = i
    Seahorse,      // near -0.743643887 + 0.131825904i
    JuliaBeta,     // the repelling fixed point of the Julia set of c = 0.285 + 0.01i
    DragonlandI,   // lambda = 1 + sqrt(1 - 4i)
    DragonBeta,    // the dragon of that lambda, at the image of beta
    CopyNearI,     // the seahorse valley of a copy of about the side's size near c = i
};

// The view of `seed` with side 10^-sideExponent, its centre moved off the point by a fixed
// fraction of the side (so that no pixel lies on it exactly).
DeepView makeView(Seed seed, int sideExponent, int64_t maxIterations);

const char* seedName(Seed seed);

}  // namespace ixoral::deep_check
