// The program's state for one run: the machine it runs on and every shared record, each exactly
// once. Nothing of the program lives in statics, so every test can start from a fresh App. The
// layers below take only their pieces of it: the drawing primitives the screen, the renderers the
// render context, the screen files the screen, the files and the records they read and write.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/machine.h"
#include "render/render_context.h"
#include "render/screen.h"
#include "setup/fractal_state.h"
#include "setup/render_values.h"
#include "setup/run_settings.h"
#include "shell/menu_page.h"

namespace ixoral {

// What the entry routine keeps of the user's screen for the exit.
struct LifecycleState {
    std::array<uint8_t, platform::TextScreen::kBytes> dosScreenCopy{};
    int16_t savedCursorRow = 0;
    int16_t savedCursorColumn = 0;
    std::string bannerLine2;  // 15 characters
    std::string bannerLine3;  // 42 characters
};

// The zoom box and the cross-hair.
struct PointerState {
    int16_t boxX = 0;
    int16_t boxY = 0;
    int16_t boxHeight = 0;
    int16_t boxWidth = 0;
    double boxAspect = 0.0;
    int16_t crossX = 0;
    int16_t crossY = 0;
};

struct App {
    explicit App(platform::Machine& m) : machine(m) {}
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    platform::Machine& machine;
    FractalState state;
    RunSettings settings;
    RenderValues render;
    MenuPage menu;
    TextCursor cursor;
    // The adapter and the drawing state, as the drawing primitives take them.
    Screen screen{machine.ega(), machine.bios()};
    LifecycleState lifecycle;
    PointerState pointer;
    // The line buffer for typed numbers: 55 characters.
    std::string inputLine;
    // The threads that compute picture rows ahead of the program (threads start on first use).
    WorkerPool workers;
    // What the renderers take of all this.
    RenderContext renderContext{state,   settings,          render, screen, machine.keyboard(),
                                workers, machine.activity()};
};

}  // namespace ixoral
