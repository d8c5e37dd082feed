/*
 * Chooses which rows to compute and, for a standard view, overwrites the region in the state, so
 * renderers must call symmetricRows before they derive steps and coordinates.
 */
#include "render/standard_view.h"

namespace ixoral {

RowRange fullRows(const FractalState& state) {
    return RowRange{firstRow(state), kPictureRows, false};
}

RowRange symmetricRows(FractalState& state, const StandardView& view) {
    if (state.customRegion != 0) {
        return fullRows(state);
    }
    state.realStart = view.realStart;
    state.imagStart = view.imagStart;
    state.imagSide = view.imagSide;
    return RowRange{firstRow(state), kHalfPictureRows, true};
}

}  // namespace ixoral
