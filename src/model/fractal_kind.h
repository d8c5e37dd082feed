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
    {.kind = FractalKind::Mandelbrot,
     .code = 1,
     .name = "Mandelbrot set",
     .optionName = "mandelbrot",
     .plane = Plane::Parameter,
     .floatMap = FloatMap::Quadratic,
     .columnStep = ColumnStep::Aspect,
     .startReal = 0.0,
     .standardView = std::nullopt,
     .map = MapKind::Mandelbrot,
     .kernel32 = Kernel::Mandelbrot32,
     .kernel32Binary = Kernel::Mandelbrot32,
     .kernel16 = Kernel::Quadratic16,
     .slot = &RunSettings::mandelbrotKernel,
     .fixedFirstRow = FixedFirstRow::Converted,
     .coloring = KindColoring::Methods,
     .mainMenuItem = " Explore the Mandelbrot Set ",
     .flowTitle = "EXPLORE THE MANDELBROT SET",
     .crossHairKind = FractalKind::Julia,
     .crossHairItem = " Get Julia set coordinates with cursor "},
    {.kind = FractalKind::Julia,
     .code = 2,
     .name = "Julia set",
     .optionName = "julia",
     .plane = Plane::Start,
     .floatMap = FloatMap::Quadratic,
     .columnStep = ColumnStep::Aspect,
     .startReal = 0.0,
     .standardView = Region{-2.0, 1.5, 3.0},
     .map = MapKind::Mandelbrot,
     .kernel32 = Kernel::JuliaNormal32,
     .kernel32Binary = Kernel::JuliaBinary32,
     .kernel16 = Kernel::Quadratic16,
     .slot = &RunSettings::juliaKernel,
     .fixedFirstRow = FixedFirstRow::Converted,
     .coloring = KindColoring::JuliaChoice,
     .mainMenuItem = " Plot a Julia Set ",
     .flowTitle = "PLOT A JULIA SET",
     .crossHairKind = std::nullopt,
     .crossHairItem = ""},
    {.kind = FractalKind::Dragonland,
     .code = 3,
     .name = "Dragonland",
     .optionName = "dragonland",
     .plane = Plane::Parameter,
     .floatMap = FloatMap::Dragon,
     .columnStep = ColumnStep::Aspect,
     .startReal = 0.5,
     .standardView = std::nullopt,
     .map = MapKind::Dragonland,
     .kernel32 = Kernel::Dragonland32,
     .kernel32Binary = Kernel::Dragonland32,
     .kernel16 = Kernel::Dragon16,
     .slot = &RunSettings::dragonlandKernel,
     .fixedFirstRow = FixedFirstRow::Converted,
     .coloring = KindColoring::Methods,
     .mainMenuItem = " Explore Dragonland ",
     .flowTitle = "EXPLORE DRAGONLAND",
     .crossHairKind = FractalKind::Dragon,
     .crossHairItem = " Get dragon coordinates with cursor "},
    {.kind = FractalKind::Dragon,
     .code = 4,
     .name = "self-squared dragon",
     .optionName = "dragon",
     .plane = Plane::Start,
     .floatMap = FloatMap::Dragon,
     .columnStep = ColumnStep::Dragon,
     .startReal = 0.0,
     .standardView = Region{-0.4, 0.8, 1.6},
     .map = MapKind::Dragonland,
     .kernel32 = Kernel::Dragon32,
     .kernel32Binary = Kernel::Dragon32,
     .kernel16 = Kernel::Dragon16,
     .slot = &RunSettings::dragonKernel,
     .fixedFirstRow = FixedFirstRow::Scaled,
     .coloring = KindColoring::Interior,
     .mainMenuItem = " Plot a self-squared dragon ",
     .flowTitle = "PLOT A SELF-SQUARED DRAGON",
     .crossHairKind = std::nullopt,
     .crossHairItem = ""},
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
