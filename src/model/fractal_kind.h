// The fractal kinds the renderers compute, one description each: what every part of the program
// that asks "which kind" reads. A record or a screen file holds the kind as its int16_t
// fractalType; computedKind() turns that into a FractalKind where a record is read, storedCode()
// back where one is written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "model/fractal_state.h"
#include "model/run_settings.h"

namespace ixoral {

// The computed kinds, in the order of the MAIN MENU.
enum class FractalKind : uint8_t { Mandelbrot, Julia, Dragonland, Dragon };

// What a pixel stands for: the parameter of the map, swept over the region with z0 fixed, or
// z0, with the parameter fixed.
enum class Plane : uint8_t { Parameter, Start };

// z -> z^2 + c (Mandelbrot and Julia sets) or z -> lambda z (1 - z) (Dragonland and dragons).
enum class FloatMap : uint8_t { Quadratic, Dragon };

// The column step from imagSide: the row step times pixelAspect, or the self-squared dragon's
// imagSide x 1.8 / 1024.
enum class ColumnStep : uint8_t { Aspect, Dragon };

// Where the integer renderer puts the first row: imagStart converted, less first x dIm; or
// imagStart x 2^24 less that product, formed in floating point (the dragon).
enum class FixedFirstRow : uint8_t { Converted, Scaled };

// How a picture of the kind is coloured: by one of the three methods (the dialog SELECT TYPE OF
// COLORING METHOD), by Normal or Binary Decomposition (SELECT COLORING METHOD FOR JULIA SET), or
// always by its interior, with nothing asked.
enum class KindColoring : uint8_t { Methods, JuliaChoice, Interior };

// The two overview maps; each value is the map's number in the flows.
enum class MapKind : int16_t { Mandelbrot = 1, Dragonland = 2 };

inline constexpr const char* kMandelbrotMapFile = "mandelbr.map";
inline constexpr const char* kDragonlandMapFile = "dragland.map";

struct MapDescription {
    MapKind map;
    const char* file;
    // The flow menu's item that opens it.
    std::string_view menuItem;
    // The region it shows, and the kind it is a picture of.
    Region view;
    FractalKind kind;
};

inline constexpr std::array<MapDescription, 2> kMaps = {{
    {MapKind::Mandelbrot, kMandelbrotMapFile,
     " Select coordinates using map of the Mandelbrot set ", mandelbrotMapView,
     FractalKind::Mandelbrot},
    {MapKind::Dragonland, kDragonlandMapFile, " Select coordinates using map of Dragonland ",
     dragonlandMapView, FractalKind::Dragonland},
}};

constexpr const MapDescription& describe(MapKind map) {
    return kMaps[static_cast<size_t>(map) - 1];
}

struct KindDescription {
    FractalKind kind;
    // The fractalType a record and a screen file store for it.
    int16_t code;
    // As the tools name it, and as the command line spells it.
    std::string_view name;
    std::string_view optionName;
    Plane plane;
    FloatMap floatMap;
    ColumnStep columnStep;
    // z0's real part on a parameter plane (its imaginary part is 0).
    double startReal;
    // The view a start plane is drawn in with customRegion 0, centred on its centre of point
    // symmetry; none for the parameter planes.
    std::optional<Region> standardView;
    // The overview map its region or parameter is pointed at on.
    MapKind map;
    // The iteration routines of integer computation: 32-bit (with binary decomposition where
    // the kind has a routine of its own for it) and 16-bit, and the slot they go into.
    Kernel kernel32;
    Kernel kernel32Binary;
    Kernel kernel16;
    Kernel RunSettings::*slot;
    FixedFirstRow fixedFirstRow;
    KindColoring coloring;
    // The MAIN MENU's item that starts its flow, and the flow's menu title.
    std::string_view mainMenuItem;
    std::string_view flowTitle;
    // The kind the DISPLAY menu's cross-hair leads to, with its item.
    std::optional<FractalKind> crossHairKind;
    std::string_view crossHairItem;
};

inline constexpr std::array<KindDescription, 4> kKinds = {{
    {FractalKind::Mandelbrot,
     1,
     "Mandelbrot set",
     "mandelbrot",
     Plane::Parameter,
     FloatMap::Quadratic,
     ColumnStep::Aspect,
     0.0,
     std::nullopt,
     MapKind::Mandelbrot,
     Kernel::Mandelbrot32,
     Kernel::Mandelbrot32,
     Kernel::Quadratic16,
     &RunSettings::mandelbrotKernel,
     FixedFirstRow::Converted,
     KindColoring::Methods,
     " Explore the Mandelbrot Set ",
     "EXPLORE THE MANDELBROT SET",
     FractalKind::Julia,
     " Get Julia set coordinates with cursor "},
    {FractalKind::Julia,
     2,
     "Julia set",
     "julia",
     Plane::Start,
     FloatMap::Quadratic,
     ColumnStep::Aspect,
     0.0,
     Region{-2.0, 1.5, 3.0},
     MapKind::Mandelbrot,
     Kernel::JuliaNormal32,
     Kernel::JuliaBinary32,
     Kernel::Quadratic16,
     &RunSettings::juliaKernel,
     FixedFirstRow::Converted,
     KindColoring::JuliaChoice,
     " Plot a Julia Set ",
     "PLOT A JULIA SET",
     std::nullopt,
     ""},
    {FractalKind::Dragonland,
     3,
     "Dragonland",
     "dragonland",
     Plane::Parameter,
     FloatMap::Dragon,
     ColumnStep::Aspect,
     0.5,
     std::nullopt,
     MapKind::Dragonland,
     Kernel::Dragonland32,
     Kernel::Dragonland32,
     Kernel::Dragon16,
     &RunSettings::dragonlandKernel,
     FixedFirstRow::Converted,
     KindColoring::Methods,
     " Explore Dragonland ",
     "EXPLORE DRAGONLAND",
     FractalKind::Dragon,
     " Get dragon coordinates with cursor "},
    {FractalKind::Dragon,
     4,
     "self-squared dragon",
     "dragon",
     Plane::Start,
     FloatMap::Dragon,
     ColumnStep::Dragon,
     0.0,
     Region{-0.4, 0.8, 1.6},
     MapKind::Dragonland,
     Kernel::Dragon32,
     Kernel::Dragon32,
     Kernel::Dragon16,
     &RunSettings::dragonKernel,
     FixedFirstRow::Scaled,
     KindColoring::Interior,
     " Plot a self-squared dragon ",
     "PLOT A SELF-SQUARED DRAGON",
     std::nullopt,
     ""},
}};

// Each row stands at the index of its kind, its code is no other picture's, and a start plane has
// its standard view.
constexpr bool kindsWellFormed() {
    for (size_t i = 0; i < kKinds.size(); ++i) {
        const KindDescription& description = kKinds[i];
        const int16_t code = description.code;
        if (static_cast<size_t>(description.kind) != i || code == kind::kNone ||
            code == kind::kMirrored || isFileOnlyKind(code) ||
            (description.plane == Plane::Start) != description.standardView.has_value()) {
            return false;
        }
        for (size_t j = 0; j < i; ++j) {
            if (kKinds[j].code == code) {
                return false;
            }
        }
    }
    return true;
}
static_assert(kindsWellFormed());

constexpr const KindDescription& describe(FractalKind kind) {
    return kKinds[static_cast<size_t>(kind)];
}

constexpr int16_t storedCode(FractalKind kind) {
    return describe(kind).code;
}

// The kind of a stored fractalType; none for the codes of pictures that are not computed.
constexpr std::optional<FractalKind> computedKind(int16_t fractalType) {
    for (const KindDescription& description : kKinds) {
        if (description.code == fractalType) {
            return description.kind;
        }
    }
    return std::nullopt;
}

inline constexpr bool isComputedKind(int16_t fractalType) {
    return computedKind(fractalType).has_value();
}

// The Mandelbrot set and Dragonland sweep their parameter over a region of the plane; the Julia
// set and the dragon iterate one parameter.
inline constexpr bool isParameterPlane(int16_t fractalType) {
    const std::optional<FractalKind> kind = computedKind(fractalType);
    return kind && describe(*kind).plane == Plane::Parameter;
}

// A Julia set or a dragon with customRegion 0 is computed in its standard view, whose point
// symmetry gives the lower half of the picture from the upper.
inline constexpr bool usesStandardView(const FractalState& state) {
    const std::optional<FractalKind> kind = computedKind(state.fractalType);
    return kind && describe(*kind).standardView && state.customRegion == 0;
}

// The standard extent of the kind, against which a view's magnification is told: the side of
// its standard view, or of the overview map it is pointed at on.
constexpr double referenceSide(FractalKind kind) {
    const KindDescription& description = describe(kind);
    return description.standardView ? description.standardView->imagSide
                                    : describe(description.map).view.imagSide;
}

// The overview map that is a picture of the kind, if one is.
constexpr std::optional<MapKind> overviewMapOf(FractalKind kind) {
    for (const MapDescription& map : kMaps) {
        if (map.kind == kind) {
            return map.map;
        }
    }
    return std::nullopt;
}

// The 32-bit or 16-bit iteration routine of the kind; on 32 bits the Julia set's follows the
// binary colouring.
constexpr Kernel kernelOf(FractalKind kind, bool cpuIs386, bool binaryDecomposition) {
    const KindDescription& description = describe(kind);
    if (!cpuIs386) {
        return description.kernel16;
    }
    return binaryDecomposition ? description.kernel32Binary : description.kernel32;
}

// The stored codes of the computed kinds, for records and files put together by hand.
namespace kind {
inline constexpr int16_t kMandelbrot = storedCode(FractalKind::Mandelbrot);
inline constexpr int16_t kJulia = storedCode(FractalKind::Julia);
inline constexpr int16_t kDragonland = storedCode(FractalKind::Dragonland);
inline constexpr int16_t kDragon = storedCode(FractalKind::Dragon);
}  // namespace kind

}  // namespace ixoral
