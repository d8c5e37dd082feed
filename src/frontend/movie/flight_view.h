// A flight's view and the region the renderers compute: the region's upper-left corner lies
// half the picture's columns and rows of steps away from the centre (the point under pixel
// (320, 175) of the screen), the steps being those the renderer stores for the side.
#pragma once

#include "frontend/movie/flight.h"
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

// The corner is computed in extended precision and rounded once.
Region regionOfView(int16_t kind, const FlightView& view);
// The view whose region is `region` exactly, where the decimals of extended precision can say
// so (for any region of a picture that is not far off its kind's sets); else the nearest.
FlightView viewOfRegion(int16_t kind, const Region& region);

}  // namespace ixoral::movie
