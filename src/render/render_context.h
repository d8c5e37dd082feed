// What a render reads and writes: the picture's record, the run settings, the render-time values,
// the screen it plots on, the keyboard it tests after every row, the workers that compute rows
// ahead and the activity it posts. The members refer to the program's own records; a render
// leaves its results there.
#pragma once

#include "platform/activity.h"
#include "platform/keyboard/keyboard.h"
#include "render/engine/iteration_work.h"
#include "render/engine/worker_pool.h"
#include "render/screen.h"
#include "setup/fractal_state.h"
#include "setup/render_values.h"
#include "setup/run_settings.h"

namespace ixoral {

struct RenderContext {
    FractalState& state;
    RunSettings& settings;
    RenderValues& render;
    Screen& screen;
    platform::Keyboard& keyboard;
    WorkerPool& workers;
    platform::Activity& activity;
    // Where a tool that reports speed has the renders add up the iteration passes of the rows
    // they commit; none in the program.
    IterationWork* iterationWork = nullptr;
};

}  // namespace ixoral
