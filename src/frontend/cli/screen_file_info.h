// The header of a loaded screen file in words, for people looking at a file.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "model/colorings.h"
#include "model/deep_view.h"
#include "model/fractal_kind.h"

namespace ixoral::cli {

// "Mandelbrot set", "Julia set", ..., "mirrored picture", or "unknown kind".
std::string kindName(int16_t fractalType);
// "method 1", ..., "binary decomposition", "none", or "unknown".
std::string colorMethodName(int16_t colorMethod);

// The shortest form of `value` that reads back as the same double ("nan", "inf" as they are).
std::string exactNumber(double value);

// One field a line, doubles with all the digits that tell them apart, every value as stored.
void printScreenFileInfo(const FractalState& state, std::ostream& out);
// The exact view a deep screen file holds after its picture, one field a line.
void printDeepViewInfo(const DeepView& view, std::ostream& out);

}  // namespace ixoral::cli
