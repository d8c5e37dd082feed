// Row batches: the pixels of one row iterated together, as the renderers' workers call them.
// Column x of a row has the inputs of column 0 with the swept real coordinate advanced x times
// by the column step (modulo 2^32 in fixed point, by the extended-precision walk in floating
// point). The results are those of the routines of one pixel, in column order. Nothing is
// allocated and nothing shared is written, so rows can be computed on any thread.
#pragma once

#include <cstdint>
#include <span>

#include "iterate/fixed_kernels.h"
#include "iterate/float_iteration.h"
#include "iterate/iteration_work.h"
#include "iterate/pixel_values.h"

namespace ixoral {

// Best: the fastest path (fixed point in AVX2 lanes where the processor has them; the quadratic
// floating-point step in AVX2 and FMA lanes where it has those, the dragons' step and
// IXORAL_FLOAT_PATH=x87 several pixels in lockstep on the x87 unit); Scalar: the routines of one
// pixel, one after the other. Both give the same results.
enum class Simd : uint8_t { Best, Scalar };

// Which of a routine's inputs the pixel grid of a picture drives.
enum class Grid : uint8_t {
    Parameter,  // the Mandelbrot set and Dragonland: c or lambda is the pixel, z0 fixed
    Start,      // the Julia set and the dragon: z0 is the pixel, the parameter fixed
};

struct FixedRow {
    Kernel kernel = Kernel::None;
    int16_t maxIterations = 0;
    // The inputs of column 0.
    KernelInputs first;
    // dRe, added to paramRealFixed per column when `sweepsParameter` (Mandelbrot set,
    // Dragonland), else to zRealFixed (Julia set, dragon).
    int32_t columnStep = 0;
    bool sweepsParameter = false;
    Cycles cycles = Cycles::Detect;
    // Where the row's passes are added up, if anywhere.
    IterationWork* work = nullptr;
};

void iterateFixedRow(const FixedRow& row, std::span<PixelValues> out, Simd simd = Simd::Best);

struct FloatRow {
    FloatMap map = FloatMap::Quadratic;
    int16_t maxIterations = 0;
    // The parameter and start value of column 0.
    double paramReal = 0.0;
    double paramImag = 0.0;
    double zReal = 0.0;
    double zImag = 0.0;
    // realStep, added per column to paramReal when `sweepsParameter`, else to zReal.
    double columnStep = 0.0;
    bool sweepsParameter = false;
    Cycles cycles = Cycles::Detect;
    // Where the row's passes are added up, if anywhere.
    IterationWork* work = nullptr;
};

// Returns the column value after the last pixel: column 0's value walked out.size() times.
double iterateFloatRow(const FloatRow& row, std::span<FloatOrbit> out, Simd simd = Simd::Best);

}  // namespace ixoral
