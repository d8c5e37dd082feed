/*
 * Fills a record with the nearest doubles of an exact view, and tells whether a record still
 * matches a view by filling a copy the same way and comparing the fields exactly.
 */
#include "deep/view_record.h"

#include <algorithm>

#include "deep/view_points.h"
#include "model/fractal_kind.h"

namespace ixoral {

int16_t recordLimit(int64_t maxIterations) {
    // Clamped before narrowing, so a limit of 100000 is held as 32767 instead of wrapping to
    // -31072.
    return static_cast<int16_t>(std::clamp<int64_t>(maxIterations, 0, INT16_MAX));
}

void setRecordOf(const DeepView& view, FractalState& state) {
    const deep::NearestState nearest = deep::nearestState(view);
    state.fractalType = storedCode(view.kind);
    setRegion(state, nearest.region);
    if (!isParameterPlane(state.fractalType)) {
        state.paramReal = nearest.paramReal;
        state.paramImag = nearest.paramImag;
    }
    state.maxIterations = recordLimit(view.maxIterations);
    state.customRegion = 1;
}

bool describes(const DeepView& view, const FractalState& state) {
    if (storedCode(view.kind) != state.fractalType ||
        recordLimit(view.maxIterations) != state.maxIterations ||
        (!isParameterPlane(state.fractalType) && state.customRegion == 0)) {
        return false;
    }
    // Starting from a copy means that on a parameter plane, where setRecordOf leaves the parameter
    // alone, it is compared with itself.
    FractalState expected = state;
    setRecordOf(view, expected);
    return expected.realStart == state.realStart && expected.imagStart == state.imagStart &&
           expected.imagSide == state.imagSide && expected.paramReal == state.paramReal &&
           expected.paramImag == state.paramImag;
}

}  // namespace ixoral
