/*
 * Turns the saved state into the rows still to compute, starting at firstRow so an interrupted
 * picture continues where it stopped.
 */
#include "render/standard_view.h"

namespace ixoral {

RowRange fullRows(const FractalState& state) {
    return RowRange{firstRow(state), kPictureRows, false};
}

RowRange symmetricRows(FractalState& state, const Region& view) {
    if (state.customRegion != 0) {
        return fullRows(state);
    }
    setRegion(state, view);
    return RowRange{firstRow(state), kHalfPictureRows, true};
}

}  // namespace ixoral
