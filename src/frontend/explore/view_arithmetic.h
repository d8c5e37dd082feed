// The arithmetic a view of the explorer is computed in: the picture's own while it resolves the
// view, else the first finer one that does (8.24 fixed point, then double precision, then deep),
// never a coarser one; and how the status names it.
#pragma once

#include <cstdint>
#include <string>

#include "model/deep_view.h"
#include "model/fractal_state.h"
#include "model/run_settings.h"

namespace ixoral::explore {

enum class Arithmetic : uint8_t { Integer, Float, Deep };

// The arithmetic a finished picture was computed in: deep with its exact view; else what its
// record tells (the Mandelbrot set and Dragonland keep the last swept parameter after a
// floating-point picture and 0 after an integer one, in screen files too); else the numeric type
// of the moment, which made the picture.
Arithmetic pictureArithmetic(const FractalState& state, const RunSettings& settings,
                             const DeepView* deep);

// The coarsest arithmetic that resolves a 640 x 350 picture of the view: fixed point while its
// steps are no finer than 2^-24, double precision while they are no finer than two units in the
// last place of its largest coordinate (and the limit fits the record), else deep.
Arithmetic resolvingArithmetic(const DeepView& view);
Arithmetic resolvingArithmetic(const FractalState& view);

// "Integer", "Floating point" (the numeric type's own words), or the deep arithmetic's name with
// the digits its view is computed to: "deep (double), 34 digits".
std::string arithmeticText(Arithmetic arithmetic, const DeepView* deep);

}  // namespace ixoral::explore
