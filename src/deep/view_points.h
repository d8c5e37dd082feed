// Between the record's regions in doubles and exact views (the rule of model/deep_view.h).
#pragma once

#include "model/deep_view.h"
#include "model/fractal_state.h"

namespace ixoral::deep {

// The exact view of the record's region (realStart, imagStart, imagSide with the steps the
// renderers store from them), kind, parameter and limit, for a 640 x 350 picture: the centre is
// the point of pixel (320, 175). Every double is written out exactly. Throws std::invalid_argument
// for a record of a kind that is not computed.
DeepView deepViewOf(const FractalState& state);

// The region of a 640 x 350 picture of the view in the nearest doubles (placed with the steps the
// renderers store from the nearest side, so that deepViewOf's region comes back bit for bit), and
// the parameter.
struct NearestState {
    Region region;
    double paramReal = 0.0;
    double paramImag = 0.0;
};
NearestState nearestState(const DeepView& view);

}  // namespace ixoral::deep
