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

// A pixel's colour as far as it is decided: a colour index, or no colour at all (no routine is in
// force: the drawing colour stays as it was), or, where the rows are coloured ahead of their
// commit, a colour still to be chosen at the commit (the routine reads a value the pixel's own
// computation did not write). The routines give indices from -12 to 14 (methods 1 and 3 give
// negative ones for the negative counts a negative limit from a file allows), so the two markers
// lie below every index. Two bytes, handed back in a register.
class PixelColor {
  public:
    // Undetermined: for rows of colours that are all written before they are read.
    PixelColor() = default;
    static constexpr PixelColor index(int16_t colorIndex) { return PixelColor(colorIndex); }
    static constexpr PixelColor none() { return PixelColor(kNone); }
    static constexpr PixelColor atCommit() { return PixelColor(kAtCommit); }

    constexpr bool isIndex() const { return value_ > kNone; }
    constexpr bool isNone() const { return value_ == kNone; }
    constexpr bool isAtCommit() const { return value_ == kAtCommit; }
    // The colour index, or `otherwise` where there is none.
    constexpr int16_t indexOr(int16_t otherwise) const { return isIndex() ? value_ : otherwise; }

    constexpr bool operator==(const PixelColor&) const = default;

  private:
    static constexpr int16_t kAtCommit = INT16_MIN;
    static constexpr int16_t kNone = INT16_MIN + 1;

    constexpr explicit PixelColor(int16_t value) : value_(value) {}

    int16_t value_;
};

// The routine `fn` applied to the pixel's values: an index, or none for ColorFn::None.
PixelColor colorOf(ColorFn fn, RenderValues& values, int16_t maxIterations,
                   const ColorBounds& bounds);

// What a pixel computed in deep arithmetic leaves for its colour: its count, of any size, the
// squared modulus the floating-point renderers leave, and the sign of the last iterate's
// imaginary part.
struct DeepOutcome {
    int64_t count = 0;
    double modulusSq = 0.0;
    bool imagNegative = false;
};

// The colour `fn` gives a deep pixel: what it gives a pixel of the same count and values in the
// program's own arithmetics. The integer and the floating-point versions of the interior and of
// the binary decomposition colour alike, from the doubles.
PixelColor colorOfDeep(ColorFn fn, const DeepOutcome& pixel, int64_t maxIterations,
                       const ColorBounds& bounds);

}  // namespace ixoral
