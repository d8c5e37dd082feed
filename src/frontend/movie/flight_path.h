// The path of a flight between its views: from one view to the next the side changes
// exponentially and the centre moves so that the motion looks steady at every depth, along the
// optimal zoom-and-pan path of van Wijk and Nuij (2003), travelled at constant speed in their
// metric. At the times of the flight's views the path is at exactly those views; between them
// it is worked out in MPFR, with bits enough to place the centre to a tiny part of the side at
// any depth, and each view on it is written as decimals that are the view exactly.
#pragma once

#include "frontend/movie/flight.h"

namespace ixoral::movie {

// The view at `seconds` (0 .. flight.seconds()) of a flight of two views or more.
FlightView viewAt(const Flight& flight, double seconds);
// The key whose settings (all but the view) hold at `seconds`: the last one at or before it.
const FlightKey& keyAt(const Flight& flight, double seconds);

// The path between two views, at `fraction` 0..1 of the way (the views themselves at 0 and 1).
FlightView pathView(const FlightView& from, const FlightView& to, double fraction);

}  // namespace ixoral::movie
