// The renderer of a fractal kind in the numeric type in force, for the paths that start or
// complete a computation.
#pragma once

#include <cstdint>

#include "engine/render_context.h"
#include "engine/render_loop.h"

namespace ixoral {

// Fills the iteration routine slot of `kind` for integer computation: the 32-bit routine when
// cpuIs386 is set, else the 16-bit one; for the Julia set the 32-bit routine follows
// binaryDecomposition. Nothing happens for floating point or for kinds without a slot.
void fillKernelSlot(RunSettings& settings, int16_t kind);

// The routines of a new picture of `kind` that the DISPLAY menu's zoom or cross-hair starts: a
// Julia set coloured by binaryDecomposition, a dragon by its interior (each by useFloat), the
// parameter planes as their dialog chose; then the kind's slot (fillKernelSlot).
void chooseNewPictureRoutines(RunSettings& settings, int16_t kind);

// Runs the floating-point or the integer renderer of `kind` by useFloat and returns its
// result; a picture with its deep view (deepViewOf) is computed in deep arithmetic instead. Other
// kinds compute nothing (NotComputed).
RenderResult renderPicture(RenderContext& ctx, int16_t kind);

}  // namespace ixoral
