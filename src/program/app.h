// The program's state for one run: the machine it runs on and every shared record, each exactly
// once. Nothing of the program lives in statics, so every test can start from a fresh App. The
// layers below take only their part of it: the text screens a Session, the dialogs a
// DialogContext, the tools a ToolContext, the renderers the render context, the screen files the
// screen, the files and the records they read and write.
#pragma once

#include "engine/render_context.h"
#include "engine/worker_pool.h"
#include "model/deep_view.h"
#include "model/render_values.h"
#include "platform/machine/machine.h"
#include "program/picture_explorer.h"
#include "tools/tool_context.h"

namespace ixoral {

struct App : ToolContext {
    explicit App(platform::Machine& m) : ToolContext(m) {}

    RenderValues render;
    // The exact view of the picture when it was computed or read in deep arithmetic. It counts
    // while the record describes it (describes(), render/deep_picture.h).
    std::optional<DeepView> deepView;
    // The threads that compute picture rows ahead of the program (threads start on first use).
    WorkerPool workers;
    // What the renderers take of all this.
    RenderContext renderContext{state,   settings,           render,  screen,   machine.keyboard(),
                                workers, machine.activity(), nullptr, &deepView};
    // What explores a finished picture beyond the program's keys (the window's); none in the
    // program's tests and tools.
    PictureExplorer* explorer = nullptr;
};

}  // namespace ixoral
