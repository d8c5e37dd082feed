// The colouring routines: each turns the values one pixel's iteration left into a colour index.
// They are pure functions of those values, so a renderer can colour its pixels anywhere as long
// as it hands them the values in pixel order.
//
// A pixel is inside (never escaped) when iterCount >= maxIterations; the 32-bit Julia and dragon
// routines report a count above the limit, the others stop at it, and the test covers both.
// Counts and limits are compared as signed 16-bit values; a negative count (only a limit read
// from a file can cause one) takes the remainder of a signed division as the hardware gives it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "model/render_values.h"
#include "model/run_settings.h"

namespace ixoral {

// colorBounds: entries 1..14 are the boundaries, entry 0 is never read.
using ColorBounds = std::array<int16_t, 15>;

// Colours 1..14 repeating with the count; inside 0.
int16_t colorMethod1(const RenderValues& values, int16_t maxIterations);
// The highest colour k (14 down to 2) whose boundary lies below the count, else 1; inside 0.
int16_t colorMethod2(const RenderValues& values, int16_t maxIterations, const ColorBounds& bounds);
// Colours 1..3 repeating up to boundary 4, then the search of method 2; inside 0.
int16_t colorMethod3(const RenderValues& values, int16_t maxIterations, const ColorBounds& bounds);
// Escaped 1; inside one of eight bands 2..9 of the squared modulus. The float routine converts
// modulusSq into modulusSqFixed (for inside points only) and leaves it there.
int16_t colorInteriorFloat(RenderValues& values, int16_t maxIterations);
int16_t colorInteriorInt(const RenderValues& values, int16_t maxIterations);
// 2 when the imaginary part of the last iterate is negative (-0.0 is not), else 1.
int16_t colorBinaryFloat(const RenderValues& values);
int16_t colorBinaryInt(const RenderValues& values);

// The routine `fn` applied to the pixel's values, or kNoColorChosen: ColorFn::None chooses no
// colour, and the drawing colour stays as it was. (A plain number comes back in a register; an
// optional returned from another unit is put together in memory and read back at once, a stall on
// every pixel.)
constexpr int32_t kNoColorChosen = INT16_MIN - 1;
int32_t chosenColorIndex(ColorFn fn, RenderValues& values, int16_t maxIterations,
                         const ColorBounds& bounds);

// The same as an optional, empty for ColorFn::None.
inline std::optional<int16_t> colorIndexFor(ColorFn fn, RenderValues& values, int16_t maxIterations,
                                            const ColorBounds& bounds) {
    const int32_t index = chosenColorIndex(fn, values, maxIterations, bounds);
    if (index == kNoColorChosen) {
        return std::nullopt;
    }
    return static_cast<int16_t>(index);
}

}  // namespace ixoral
