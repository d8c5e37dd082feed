#include "frontend/movie/flight_picture.h"

#include "frontend/movie/flight_view.h"
#include "model/colorings.h"

namespace ixoral::movie {

FlightKey keyOfPicture(const poster::PosterPicture& picture, double seconds) {
    FlightKey key;
    key.seconds = seconds;
    const KindDescription& kind = describe(computedKind(picture.fractalType).value());
    key.kind = kind.kind;
    // A deep picture's view is its exact one; the others' the exact values of their doubles.
    key.view = picture.deep
                   ? FlightView{picture.deep->centreRe, picture.deep->centreIm, picture.deep->side}
                   : viewOfRegion(kind.kind, poster::shownRegion(picture));
    if (kind.plane == Plane::Start) {
        key.param = std::pair{picture.paramReal, picture.paramImag};
    }
    key.maxIterations = picture.coloring.maxIterations;
    const ColoringDescription& coloring = describe(picture.coloring.colorFn);
    // A kind that is asked for no colouring (the dragon) has none in its key.
    if (kind.coloring != KindColoring::Interior) {
        key.coloring = coloring.optionName;
    }
    if (coloring.editsBounds) {
        // Method 3 keeps what the map file holds below its first boundary, and colours by none
        // of it: a flight says 0 there, as the boundary editor would.
        std::array<int16_t, 13> bounds{};
        for (size_t i = 0; i < bounds.size(); ++i) {
            bounds[i] = static_cast<int16_t>(i + 2) < coloring.firstBound
                            ? int16_t{0}
                            : picture.coloring.bounds[i + 2];
        }
        key.bounds = bounds;
    }
    key.palette = picture.palette;
    // The 16-bit routines of an 8086 round differently from the 32-bit ones of a 386.
    const bool sixteenBit = picture.kernel == kind.kernel16;
    key.arith = picture.useFloat ? "float" : sixteenBit ? "int16" : "int32";
    return key;
}

}  // namespace ixoral::movie
