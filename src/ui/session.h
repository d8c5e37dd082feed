// What every screen of the program works on: the machine, the picture's record, the screen with
// its drawing state, the one menu record, the remembered cursor and the user's DOS screen kept for
// the exit. The layers above extend it with the records they add (the dialogs' settings and input
// line, the tools' pointer, the program's renders); each layer takes no more than its own.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "draw/screen.h"
#include "model/fractal_state.h"
#include "platform/bios/text_screen.h"
#include "platform/machine/machine.h"
#include "ui/menu_page.h"

namespace ixoral {

// What the entry routine keeps of the user's screen for the exit, and the banner it composes.
struct LifecycleState {
    std::array<uint8_t, platform::TextScreen::kBytes> dosScreenCopy{};
    int16_t savedCursorRow = 0;
    int16_t savedCursorColumn = 0;
    std::string bannerLine2;  // 15 characters
    std::string bannerLine3;  // 42 characters
};

struct Session {
    explicit Session(platform::Machine& m) : machine(m) {}
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    platform::Machine& machine;
    // The picture on the graphics screen (the DOS shell brings its palette back).
    FractalState state;
    // The adapter and the drawing state, as the drawing primitives take them.
    Screen screen{machine.ega(), machine.bios()};
    MenuPage menu;
    TextCursor cursor;
    LifecycleState lifecycle;
};

}  // namespace ixoral
