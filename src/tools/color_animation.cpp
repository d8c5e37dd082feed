/*
 * Cycles the picture's colours by rewriting palette registers while the pixels stay untouched.
 * Once Enter is pressed, a private copy of the palette turns by one place per pass and is loaded
 * into the registers. The shared palette is only read, so its values can undo the rotation at the
 * end.
 */
#include "tools/color_animation.h"

#include <array>

#include "draw/ega_screen.h"
#include "draw/graphics_text.h"
#include "ui/text_ui.h"

namespace ixoral {

namespace {

constexpr int16_t kDelayStep = 100;
constexpr int16_t kSlowestDelay = 32000;

}  // namespace

void animateColors(ToolContext& ctx, int16_t n) {
    platform::Keyboard& keyboard = ctx.machine.keyboard();
    resetGraphicsControllerForText(ctx.screen);
    writeGraphicsText(ctx.screen, 25, 5, 15,
                      " +/- keys increase/decrease speed, Enter key to start, Esc key to quit ");
    while (readKey(ctx) != platform::kEnter) {
    }
    restoreScreenRect(ctx.screen);
    int16_t delay = 0;

    // The working values in reverse order of the palette.
    const int16_t count = n == 3 ? int16_t{3} : int16_t{14};
    std::array<int16_t, 16> working{};
    // Slot 0 takes no part in the rotation. With 14 colours the first pass loads registers 1, 2, 3
    // with palette entries 1, 14, 13 and the second with 2, 1, 14: each colour climbs one register
    // per pass.
    if (count == 3) {
        working[1] = ctx.state.palette[3];
        working[2] = ctx.state.palette[2];
        working[3] = ctx.state.palette[1];
    } else {
        for (int k = 0; k < 16; ++k) {
            working[k] = ctx.state.palette[15 - k];
        }
    }

    for (uint8_t lastKey = 0; lastKey != platform::kEscape;) {
        // The delay loop polls the keyboard d + 1 times; each poll costs real time.
        for (int k = 0; k <= delay; ++k) {
            if (keyboard.keyWaiting()) {
                lastKey = keyboard.readByte();
                // The guards keep delay within 0 to 32000. The loop bound follows at once, so '+'
                // can cut the current wait short.
                if ((lastKey == '+' || lastKey == '=') && delay >= kDelayStep) {
                    delay = static_cast<int16_t>(delay - kDelayStep);
                } else if (lastKey == '-' && delay < kSlowestDelay) {
                    delay = static_cast<int16_t>(delay + kDelayStep);
                }
            }
        }
        const int16_t last = working[count];
        for (int k = count; k >= 2; --k) {
            working[k] = working[k - 1];
        }
        working[1] = last;
        for (int16_t k = 1; k <= count; ++k) {
            setPaletteRegister(ctx.screen, k, working[k]);
        }
    }

    for (int16_t k = 0; k < 16; ++k) {
        setPaletteRegister(ctx.screen, k, ctx.state.palette[k]);
    }
}

}  // namespace ixoral
