// Two FractalStates compared field by field, the doubles bit for bit (NaNs and signed zeros
// included), each differing field a failure of its own.
#pragma once

#include "model/fractal_state.h"

namespace ixoral::testing {

void expectSameState(const FractalState& got, const FractalState& want);

}  // namespace ixoral::testing
