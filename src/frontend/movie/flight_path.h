// The path of a flight between its views: from one view to the next the side changes
// exponentially and the centre moves so that the motion looks steady at every depth, along the
// optimal zoom-and-pan path of van Wijk and Nuij (2003), travelled at constant speed in their
// metric. At the times of the flight's views the path is at exactly those views.
#pragma once

#include "frontend/movie/flight.h"
#include "frontend/movie/flight_view.h"

namespace ixoral::movie {

// The view at `seconds` (0 .. flight.seconds()) of a flight of two views or more.
FlightView viewAt(const Flight& flight, double seconds);
// The key whose settings (all but the view) hold at `seconds`: the last one at or before it.
const FlightKey& keyAt(const Flight& flight, double seconds);

// The path between two view points, at `fraction` 0..1 of the way.
ViewPoint pathPoint(const ViewPoint& from, const ViewPoint& to, double fraction);

}  // namespace ixoral::movie
