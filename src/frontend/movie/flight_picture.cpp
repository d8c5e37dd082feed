#include "frontend/movie/flight_picture.h"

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
        std::array<int16_t, 13> bounds{};
        for (size_t i = 0; i < bounds.size(); ++i) {
            bounds[i] = picture.coloring.bounds[i + 2];
        }
        key.bounds = bounds;
    }
    key.palette = picture.palette;
    key.arith = picture.useFloat ? "float" : "int32";
    return key;
}

}  // namespace ixoral::movie
