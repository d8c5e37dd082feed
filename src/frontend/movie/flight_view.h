// A flight's view and the region the renderers compute: the exact rule of model/deep_view.h,
// the centre being the point under pixel (320, 175) of the screen's picture, carried out by the
// deep layer's exact arithmetic. The path between views is worked out in extended precision.
#pragma once

#include "frontend/movie/flight.h"
#include "model/deep_view.h"
#include "model/fractal_state.h"

namespace ixoral::movie {

// The view's numbers: the centre in extended precision, the side as the renderers take it.
struct ViewPoint {
    long double centreReal = 0.0L;
    long double centreImag = 0.0L;
    double side = 0.0;
};

ViewPoint pointOf(const FlightView& view);
// The shortest decimals that give the point back.
FlightView viewOfPoint(const ViewPoint& point);

// The region in the nearest doubles (the corner placed exactly from the decimals, rounded once).
Region regionOfView(FractalKind kind, const FlightView& view);
// The view whose region is `region` bit for bit, its decimals the exact values.
FlightView viewOfRegion(FractalKind kind, const Region& region);

}  // namespace ixoral::movie
