/*
 * Moves an XOR-drawn cross over the picture and turns its centre into a complex parameter.
 * initCrossHair must draw the cross before crossHair starts, because each move first redraws the
 * old cross to erase it and then draws the new one. The position is shared through ctx.pointer,
 * and the coordinate line and the final parameter use the same pixel-to-plane formula.
 */
#include "tools/cross_hair.h"

#include <algorithm>

#include "draw/ega_screen.h"
#include "draw/graphics_text.h"
#include "platform/host/activity.h"
#include "tools/pointer_keys.h"
#include "tools/printf_text.h"

namespace ixoral {

namespace {

constexpr int kLastColumn = 639;
constexpr int kLastRow = 349;
constexpr int kHalfArmWidth = 13;
constexpr int kHalfArmHeight = 10;

}  // namespace

void drawCrossHair(ToolContext& ctx) {
    // At (325, 175) the arms cover columns 312 to 338 and rows 165 to 185; at column 5 the left
    // end stops at 0. The drawing colour must already be set.
    const PointerState& p = ctx.pointer;
    const auto left = static_cast<int16_t>(std::max(p.crossX - kHalfArmWidth, 0));
    const auto right = static_cast<int16_t>(std::min(p.crossX + kHalfArmWidth, kLastColumn));
    const auto top = static_cast<int16_t>(std::max(p.crossY - kHalfArmHeight, 0));
    const auto bottom = static_cast<int16_t>(std::min(p.crossY + kHalfArmHeight, kLastRow));
    beginXorMarks(ctx);
    drawHLine(ctx.screen, left, right, p.crossY);
    drawVLine(ctx.screen, top, bottom, p.crossX);
    endXorMarks(ctx);
}

void showCrossHairCoordinates(ToolContext& ctx) {
    const FractalState& s = ctx.state;
    const double real = s.realStart + ctx.pointer.crossX * s.realStep;
    // imagStart belongs to row 0; with a positive step the value falls as the row number grows.
    const double imaginary = s.imagStart - ctx.pointer.crossY * s.imagStep;
    resetGraphicsControllerForText(ctx.screen);
    writeGraphicsText(ctx.screen, 1, 18, 15,
                      printfText("    real: %lf    imaginary: %lf    ", real, imaginary));
}

void initCrossHair(ToolContext& ctx) {
    setDrawColor(ctx.screen, 15);
    ctx.pointer.crossX = 325;
    ctx.pointer.crossY = 175;
    drawCrossHair(ctx);
    showCrossHairCoordinates(ctx);
}

void crossHair(ToolContext& ctx) {
    resetGraphicsControllerForText(ctx.screen);
    writeGraphicsText(ctx.screen, 25, 6, 15,
                      " Cursor keys (with Shift for fast) move cross-hair, Esc key when done ");
    PointerState& p = ctx.pointer;
    const platform::ActivityScope pointing(ctx.machine.activity(), platform::CrossHairWait{});
    for (;;) {
        ctx.machine.activity() = platform::CrossHairWait{p.crossX, p.crossY};
        const uint8_t key = readPointerKey(ctx);
        if (key == platform::kEscape) {
            break;
        }
        // Only a zero byte leads on to readPointerMove; other keys are dropped.
        if (key != 0) {
            continue;
        }
        const PointerMove move = readPointerMove(ctx);
        // The new position is clamped before it is stored: from column 5, a step of 10 to the left
        // gives max(-5, 1) = 1.
        int x = p.crossX;
        int y = p.crossY;
        switch (move.scanCode) {
            case platform::scan::kUp:
                y = std::max(y - move.step, 1);
                break;
            case platform::scan::kDown:
                y = std::min(y + move.step, kLastRow);
                break;
            case platform::scan::kLeft:
                x = std::max(x - move.step, 1);
                break;
            case platform::scan::kRight:
                x = std::min(x + move.step, kLastColumn);
                break;
            default:
                // This continues the key loop, so an unknown scan code leaves the cross untouched.
                continue;
        }
        drawCrossHair(ctx);
        p.crossX = static_cast<int16_t>(x);
        p.crossY = static_cast<int16_t>(y);
        drawCrossHair(ctx);
        showCrossHairCoordinates(ctx);
    }
    FractalState& s = ctx.state;
    // With realStart -2 and realStep 0.005, column 325 gives -2 + 1.625 = -0.375.
    s.paramReal = s.realStart + p.crossX * s.realStep;
    s.paramImag = s.imagStart - p.crossY * s.imagStep;
    s.customRegion = 0;
}

}  // namespace ixoral
