// The record of a picture of an exact view: the nearest doubles the record and the screen file's
// header hold, the limit as they hold it, and whether a record still goes with a view.
#pragma once

#include <cstdint>

#include "model/deep_view.h"
#include "model/fractal_state.h"

namespace ixoral {

// The iteration limit a picture's record holds for a view's limit: at most 32767.
int16_t recordLimit(int64_t maxIterations);

// The record's fields of a 640 x 350 picture of the view: the kind, the nearest doubles of its
// region and parameter, the limit as the record holds it, customRegion 1.
void setRecordOf(const DeepView& view, FractalState& state);

// Whether the record still describes the picture of the view: what setRecordOf gives, the
// parameter of a parameter plane apart (its renderers leave their sweep there). A view whose
// record has changed since (a new picture, a mirror operation, a picture of the history) is no
// longer the picture's.
bool describes(const DeepView& view, const FractalState& state);

}  // namespace ixoral
