// A flight's view and the region the renderers compute: the exact rule of model/deep_view.h,
// the centre being the point under pixel (320, 175) of the screen's picture, carried out by the
// deep layer's exact arithmetic.
#pragma once

#include "frontend/movie/flight.h"
#include "model/deep_view.h"
#include "model/fractal_state.h"

namespace ixoral::movie {

// The region in the nearest doubles (the corner placed exactly from the decimals, rounded once).
Region regionOfView(FractalKind kind, const FlightView& view);
// The view whose region is `region` bit for bit, its decimals the exact values.
FlightView viewOfRegion(FractalKind kind, const Region& region);

}  // namespace ixoral::movie
