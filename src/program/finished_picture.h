// What follows a render in the flows and the DISPLAY menu: a finished picture waits for Esc before
// the program goes on; an interrupted one goes on at once.
#pragma once

#include <cstdint>

#include "engine/render_loop.h"
#include "program/app.h"

namespace ixoral {

// Computes `kind` with the renderer of the numeric type in force (renderPicture), and waits on
// the picture when it is finished.
RenderResult computePicture(App& app, int16_t kind);

// The picture on the screen waits for Esc; every other key is ignored.
void waitOnFinishedPicture(App& app);

}  // namespace ixoral
