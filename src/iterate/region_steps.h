// The column and row steps that every renderer stores from imagSide when it starts. Both
// renderer families store the same steps.
#pragma once

#include <cstdint>

namespace ixoral {

struct RegionSteps {
    double imagStep = 0.0;
    double realStep = 0.0;
};

// imagStep = imagSide / 350; realStep = that quotient, before it is rounded, times pixelAspect,
// except for the self-squared dragon (kind 4): imagSide x 1.8, then / 1024. Intermediate values
// are held in extended precision, as the floating-point unit holds them within one formula.
RegionSteps computeSteps(int16_t fractalType, double imagSide);

}  // namespace ixoral
