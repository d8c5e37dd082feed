// A picture as a view of a flight: the key that gives it back (its view, kind, parameter,
// limit, colouring, boundaries, palette and arithmetic).
#pragma once

#include "frontend/movie/flight.h"
#include "frontend/poster/poster_picture.h"

namespace ixoral::movie {

// The picture must be of a computed kind (as every poster picture is).
FlightKey keyOfPicture(const poster::PosterPicture& picture, double seconds);

}  // namespace ixoral::movie
