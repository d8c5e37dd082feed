// The one record of the picture on the graphics screen, in the order screen files store it.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace ixoral {

// Row step to column step for all kinds but the dragon: the double nearest the nine-decimal literal
// (bit pattern 3FE7555554F9B516h), not 350 / 480.
inline constexpr double pixelAspect = 0.729166666;
static_assert(std::bit_cast<uint64_t>(pixelAspect) == 0x3FE7555554F9B516);

// The fractalType values of pictures that are not computed; the computed kinds are in
// model/fractal_kind.h.
namespace kind {
inline constexpr int16_t kNone = 0;
inline constexpr int16_t kMirrored = 99;
// Values only a screen file brings in. 5 and 6 are kinds of pictures this program never computes:
// the DISPLAY menu offers them the tools of a mirrored picture. Up to 9, completing one computes
// nothing.
inline constexpr int16_t kFirstFileOnly = 5;
inline constexpr int16_t kLastFileOnly = 6;
inline constexpr int16_t kLastUncomputed = 9;
}  // namespace kind

inline constexpr bool isFileOnlyKind(int16_t fractalType) {
    return fractalType >= kind::kFirstFileOnly && fractalType <= kind::kLastFileOnly;
}

// colorMethod values: the code of the colouring routine a picture was made with, as screen files
// store it.
namespace method {
inline constexpr int16_t kNone = 0;  // any other routine, or none chosen yet
inline constexpr int16_t kMethod1 = 1;
inline constexpr int16_t kMethod2 = 2;
inline constexpr int16_t kInterior = 3;  // the Julia colouring " Normal ", and every dragon
inline constexpr int16_t kBinary = 4;    // " Binary Decomposition "
inline constexpr int16_t kMethod3 = 5;
}  // namespace method

struct FractalState {
    int16_t fractalType = kind::kNone;
    int16_t maxIterations = 0;
    int16_t colorMethod = 0;
    double realStart = 0.0;
    double imagStart = 0.0;
    double imagSide = 0.0;
    double realStep = 0.0;
    double imagStep = 0.0;
    double paramReal = 0.0;
    double paramImag = 0.0;
    int16_t resumeRow = 0;
    int16_t customRegion = 0;
    std::array<int16_t, 16> palette{};
    // Entries 1..14 are the boundaries; entry 0 exists and stays 0.
    std::array<int16_t, 15> colorBounds{};

    bool operator==(const FractalState&) const = default;
};

// A region of the complex plane as the record holds it: the real value of column 0, the
// imaginary value of row 0 and the imaginary extent of the 350 rows.
struct Region {
    double realStart = 0.0;
    double imagStart = 0.0;
    double imagSide = 0.0;
};

inline void setRegion(FractalState& state, const Region& region) {
    state.realStart = region.realStart;
    state.imagStart = region.imagStart;
    state.imagSide = region.imagSide;
}

// The regions of the two overview maps.
inline constexpr Region mandelbrotMapView{-2.25, 1.25, 2.5};
inline constexpr Region dragonlandMapView{-2.0, 2.25, 4.5};

}  // namespace ixoral
