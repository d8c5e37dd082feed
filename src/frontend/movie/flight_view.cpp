/*
 * Converts both ways between a view's decimals and a region of doubles by filling a temporary deep
 * view or state with the kind and the position alone.
 */
#include "frontend/movie/flight_view.h"

#include "deep/view_points.h"

namespace ixoral::movie {

Region regionOfView(FractalKind kind, const FlightView& view) {
    DeepView exact;
    exact.kind = kind;
    exact.centreRe = view.centreReal;
    exact.centreIm = view.centreImag;
    exact.side = view.side;
    return deep::nearestState(exact).region;
}

FlightView viewOfRegion(FractalKind kind, const Region& region) {
    FractalState state;
    state.fractalType = storedCode(kind);
    setRegion(state, region);
    const DeepView exact = deep::deepViewOf(state);
    return {exact.centreRe, exact.centreIm, exact.side};
}

}  // namespace ixoral::movie
