#include "frontend/movie/flight_picture.h"

#include "dialogs/dialog_answers.h"
#include "frontend/movie/flight_view.h"

namespace ixoral::movie {

namespace {

std::string coloringName(ColorFn colorFn, int16_t kind) {
    switch (colorFn) {
        case ColorFn::Method1:
            return "method1";
        case ColorFn::Method2:
            return "method2";
        case ColorFn::Method3:
            return "method3";
        case ColorFn::InteriorFloat:
        case ColorFn::InteriorInt:
            // The dragon is asked for no colouring.
            return kind == kind::kDragon ? "" : "normal";
        case ColorFn::BinaryFloat:
        case ColorFn::BinaryInt:
            return "binary";
        case ColorFn::None:
            return "";
    }
    return "";
}

}  // namespace

FlightKey keyOfPicture(const poster::PosterPicture& picture, double seconds) {
    FlightKey key;
    key.seconds = seconds;
    key.kind = picture.fractalType;
    key.view = viewOfRegion(picture.fractalType, poster::shownRegion(picture));
    if (!isParameterPlane(picture.fractalType)) {
        key.param = std::pair{picture.paramReal, picture.paramImag};
    }
    key.maxIterations = picture.coloring.maxIterations;
    key.coloring = coloringName(picture.coloring.colorFn, picture.fractalType);
    if (key.coloring == "method2" || key.coloring == "method3") {
        // Method 3 keeps what the map file holds below its first boundary, and colours by none
        // of it: a flight says 0 there, as the boundary editor would.
        const int16_t first = firstColorBound(picture.coloring.colorFn);
        std::array<int16_t, 13> bounds{};
        for (size_t i = 0; i < bounds.size(); ++i) {
            bounds[i] =
                static_cast<int16_t>(i + 2) < first ? int16_t{0} : picture.coloring.bounds[i + 2];
        }
        key.bounds = bounds;
    }
    key.palette = picture.palette;
    // The 16-bit routines of an 8086 round differently from the 32-bit ones of a 386.
    const bool sixteenBit =
        picture.kernel == Kernel::Quadratic16 || picture.kernel == Kernel::Dragon16;
    key.arith = picture.useFloat ? "float" : sixteenBit ? "int16" : "int32";
    return key;
}

}  // namespace ixoral::movie
