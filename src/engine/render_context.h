// What a render reads and writes: the picture's record, the run settings, the render-time values,
// the screen it plots on, the keyboard it tests after every row, the workers that compute rows
// ahead and the activity it posts. The members refer to the program's own records; a render
// leaves its results there.
#pragma once

#include <optional>

#include "draw/screen.h"
#include "engine/worker_pool.h"
#include "iterate/iteration_work.h"
#include "model/deep_view.h"
#include "model/fractal_state.h"
#include "model/render_values.h"
#include "model/run_settings.h"
#include "platform/host/activity.h"
#include "platform/keyboard/keyboard.h"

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
    // The exact view of the picture when it was computed in deep arithmetic (it counts while it
    // describes the record); none where nothing is ever deep.
    const std::optional<DeepView>* deepView = nullptr;
    // Set (on the program's thread, by whatever the key test pumps) when the picture being
    // computed is no longer wanted: the render then stops after the row as Esc stops it, and
    // reads nothing more from the keyboard. None in the program.
    const bool* abandoned = nullptr;
};

}  // namespace ixoral
