// The implementations behind the row batches: vector lanes for the fixed-point routines and for
// the quadratic floating-point step, and several pixels in lockstep for the floating-point steps
// on the x87 unit. Each gives exactly the results of the routines of one pixel.
//
// The vector lanes of both arithmetics go through a row in two stages, eight lanes wide:
// - In the first, eight neighbouring pixels start together and run their first passes side by
//   side, up to the first gap of the period schedule (the stage keeps no iterate but the start
//   value). A lane that stops is frozen, its values unchanged, until all eight have stopped or
//   the stage is over. Most pixels of a picture end here, neighbours after similar counts, at the
//   cost of one exit from the vector loop per eight pixels; the others leave the stage as
//   survivors, with their iterate and count.
// - In the second, each lane carries a survivor of its own: when one stops (limit, escape or a
//   repeated iterate), where it stopped is written and the next survivor takes the lane, so the
//   lanes stay busy until the survivors run out. Each lane runs the loop of one pixel exactly.
// A row is taken kChunk pixels at a time, the survivors of a chunk held in an array of that
// size, so rows longer than a screen row (a poster's) run both stages once for each chunk.
#pragma once

#include <cstddef>
#include <span>

#include "iterate/pixel_rows.h"

namespace ixoral::row_batches {

// The pixels of a row the lanes take at a time.
inline constexpr size_t kChunk = 640;

// Where the loop of one pixel stopped, as the vector lanes report it: the count, r and the
// iterate at the stop, and which test stopped it. A repeated iterate still has to be completed
// to the limit.
struct LaneStop {
    enum class Kind : uint8_t { Limit, Escaped, Repeated };
    uint32_t count = 0;
    uint32_t r = 0;
    int32_t x = 0;
    int32_t y = 0;
    Kind kind = Kind::Limit;
};

// Whether the processor runs the AVX2 lanes.
bool haveAvx2();

// Eight 32-bit lanes per vector; requires haveAvx2() and a limit of at least one pass.
void fixedRowAvx2(const FixedRow& row, std::span<LaneStop> out);

// Whether the processor runs the floating-point lanes (AVX2 and FMA), and the environment does
// not ask for the extended-precision steps (IXORAL_FLOAT_PATH=x87).
bool floatLanesChosen();

// Quick: each step in double arithmetic where that gives the extended-precision values, with
// every intermediate emulated elsewhere; EmulateAll: every step emulated (for tests).
enum class Steps : uint8_t { Quick, EmulateAll };

// The quadratic floating-point step on eight pixels in AVX2 vectors, exactly as the
// extended-precision steps give it; requires floatLanesChosen(), FloatMap::Quadratic and a limit
// of at least one pass.
double floatRowAvx2(const FloatRow& row, std::span<FloatOrbit> out, Steps steps = Steps::Quick);

// Several pixels interleaved through the extended-precision steps; requires a limit of at
// least one pass.
double floatRowLockstep(const FloatRow& row, std::span<FloatOrbit> out);

}  // namespace ixoral::row_batches
