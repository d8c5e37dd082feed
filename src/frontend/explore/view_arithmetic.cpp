/*
 * Decides which of three arithmetics a picture was computed in or a view needs, and words the
 * answer for display. The two resolvingArithmetic overloads form a chain: an exact view that does
 * not need deep arithmetic is rounded to a plain record and handed to the second overload, which
 * chooses between fixed point and double precision.
 */
#include "frontend/explore/view_arithmetic.h"

#include <cmath>

#include "deep/deep_render.h"
#include "deep/exact.h"
#include "deep/view_points.h"
#include "frontend/explore/view_region.h"

namespace ixoral::explore {

namespace {

constexpr int kColumns = 640;
constexpr int kRows = 350;

}  // namespace

Arithmetic pictureArithmetic(const FractalState& state, const RunSettings& settings,
                             const DeepView* deep) {
    if (deep != nullptr) {
        return Arithmetic::Deep;
    }
    if (isParameterPlane(state.fractalType)) {
        return state.paramReal != 0.0 || state.paramImag != 0.0 ? Arithmetic::Float
                                                                : Arithmetic::Integer;
    }
    return settings.useFloat ? Arithmetic::Float : Arithmetic::Integer;
}

Arithmetic resolvingArithmetic(const DeepView& view) {
    if (deep::needsDeep(view, kColumns, kRows)) {
        return Arithmetic::Deep;
    }
    // Only the fractal type matters in this record. viewOf must fill in the region's steps,
    // because the fixed-point test reads the steps and not the side.
    FractalState kind;
    kind.fractalType = storedCode(view.kind);
    return resolvingArithmetic(viewOf(kind, deep::nearestState(view).region));
}

Arithmetic resolvingArithmetic(const FractalState& view) {
    // Tested first, so that a zero or non-finite side never reaches deepViewOf.
    if (!std::isfinite(view.imagSide) || view.imagSide == 0.0 ||
        deep::needsDeep(deep::deepViewOf(view), kColumns, kRows)) {
        return Arithmetic::Deep;
    }
    // False asks the question as for a fixed-point picture; with true the answer would always be
    // no.
    return integerStepsTooFine(view, false) ? Arithmetic::Float : Arithmetic::Integer;
}

std::string arithmeticText(Arithmetic arithmetic, const DeepView* deep) {
    switch (arithmetic) {
        case Arithmetic::Integer:
            return "Integer";
        case Arithmetic::Float:
            return "Floating point";
        case Arithmetic::Deep:
            break;
    }
    if (deep == nullptr) {
        return "deep";
    }
    // Bits to decimal digits, rounded up: 110 bits give 33.1, told as 34.
    const auto digits = static_cast<long>(
        std::ceil(static_cast<double>(deep::pixelBits(*deep, kColumns, kRows)) * std::log10(2.0)));
    return deep::arithmeticName(*deep, kColumns, kRows) + ", " + std::to_string(digits) + " digits";
}

}  // namespace ixoral::explore
