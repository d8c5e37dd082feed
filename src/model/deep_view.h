// A view of the plane given exactly: its centre, its side and the kind's parameter as decimal
// strings of any length, for pictures deeper than a double can place.
//
// Pixel (x, y) of a W x H grid lies at
//     re = centreRe + (x - W/2) * realStep,    im = centreIm + (H/2 - y) * imagStep,
// with imagStep = side / H and realStep = imagStep * pixelAspect (kinds 1, 2, 3) or
// side * 1.8 / 1024 (the self-squared dragon), the constants being the exact values of their
// doubles and every operation exact. The centre is thus the point under pixel (W/2, H/2), and for
// a 640 x 350 picture realStart = centreRe - 320 realStep and imagStart = centreIm + 175 imagStep
// give the floating-point renderers' own rule: column x at realStart + x realStep, row y at
// imagStart - y imagStep. Each pixel's point is formed from the exact centre, never accumulated.
#pragma once

#include <cstdint>
#include <string>

#include "model/fractal_kind.h"

namespace ixoral {

struct DeepView {
    FractalKind kind = FractalKind::Mandelbrot;
    std::string centreRe = "0";
    std::string centreIm = "0";
    std::string side = "1";  // the imaginary extent of the picture's rows
    // The Julia set's c or the dragon's lambda; unused by the parameter planes.
    std::string paramRe = "0";
    std::string paramIm = "0";
    int64_t maxIterations = 0;

    bool operator==(const DeepView&) const = default;
};

}  // namespace ixoral
