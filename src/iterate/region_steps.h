// The column and row steps that every renderer stores from imagSide when it starts. Both
// renderer families store the same steps.
#pragma once

#include <cstdint>
#include <optional>

#include "model/fractal_kind.h"

namespace ixoral {

struct RegionSteps {
    double imagStep = 0.0;
    double realStep = 0.0;
};

// imagStep = imagSide / 350; realStep = that quotient, before it is rounded, times pixelAspect,
// except for the self-squared dragon: imagSide x 1.8, then / 1024. Intermediate values are held in
// extended precision, as the floating-point unit holds them within one formula. A kind that is
// not computed takes the first rule.
inline RegionSteps computeSteps(int16_t fractalType, double imagSide) {
    const long double quotient = static_cast<long double>(imagSide) / 350.0L;
    RegionSteps steps;
    steps.imagStep = static_cast<double>(quotient);
    const std::optional<FractalKind> kind = computedKind(fractalType);
    switch (kind ? describe(*kind).columnStep : ColumnStep::Aspect) {
        case ColumnStep::Aspect:
            steps.realStep = static_cast<double>(quotient * static_cast<long double>(pixelAspect));
            break;
        case ColumnStep::Dragon: {
            const long double product = static_cast<long double>(imagSide) * 1.8;
            steps.realStep = static_cast<double>(product / 1024.0L);
            break;
        }
    }
    return steps;
}

}  // namespace ixoral
