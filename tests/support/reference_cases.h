// The pictures of the reference files, as render cases: the two overview maps, the Julia sets
// and the dragon.
#pragma once

#include "model/fractal_kind.h"
#include "render_case.h"

namespace ixoral::testing {

inline RenderCase mandelbrotMap() {
    RenderCase c;
    c.fractalType = kind::kMandelbrot;
    c.realStart = -2.25;
    c.imagStart = 1.25;
    c.imagSide = 2.5;
    c.maxIterations = 500;
    c.customRegion = 1;
    c.overviewBounds = true;
    c.mapPalette = true;
    return c;
}

inline RenderCase dragonlandMap() {
    RenderCase c = mandelbrotMap();
    c.fractalType = kind::kDragonland;
    c.realStart = -2.0;
    c.imagStart = 2.25;
    c.imagSide = 4.5;
    return c;
}

inline RenderCase julia(double cr, double ci, bool binary) {
    RenderCase c;
    c.fractalType = kind::kJulia;
    c.paramReal = cr;
    c.paramImag = ci;
    c.maxIterations = 200;
    c.binary = binary;
    return c;
}

inline RenderCase dragon() {
    RenderCase c;
    c.fractalType = kind::kDragon;
    c.paramReal = 2.9;
    c.paramImag = 0.4;
    c.maxIterations = 500;
    return c;
}

}  // namespace ixoral::testing
