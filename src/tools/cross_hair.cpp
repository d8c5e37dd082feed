/*
 * Moves an XOR-drawn cross over the picture and turns its centre into a point of the complex
 * plane. The position lives in app.pointer, which the drawing, the coordinate line and the final
 * conversion share. initCrossHair must run first, because the loop in crossHair begins each move
 * by erasing a cross that is already drawn.
 */
#include "tools/cross_hair.h"

#include <algorithm>

#include "platform/activity.h"
#include "render/ega_screen.h"
#include "render/graphics_text.h"
#include "tools/pointer_keys.h"
#include "tools/printf_text.h"

namespace ixoral {

namespace {

constexpr int kLastColumn = 639;
constexpr int kLastRow = 349;
constexpr int kHalfArmWidth = 13;
constexpr int kHalfArmHeight = 10;

}  // namespace

void drawCrossHair(App& app) {
    const PointerState& p = app.pointer;
    // With the centre at column 5 the horizontal arm runs from 0 to 18 instead of starting at -8.
    const auto left = static_cast<int16_t>(std::max(p.crossX - kHalfArmWidth, 0));
    const auto right = static_cast<int16_t>(std::min(p.crossX + kHalfArmWidth, kLastColumn));
    const auto top = static_cast<int16_t>(std::max(p.crossY - kHalfArmHeight, 0));
    const auto bottom = static_cast<int16_t>(std::min(p.crossY + kHalfArmHeight, kLastRow));
    beginXorMarks(app);
    drawHLine(app.screen, left, right, p.crossY);
    drawVLine(app.screen, top, bottom, p.crossX);
    endXorMarks(app);
}

void showCrossHairCoordinates(App& app) {
    const FractalState& s = app.state;
    const double real = s.realStart + app.pointer.crossX * s.realStep;
    // Rows count downwards while the imaginary part grows upwards, hence the minus sign.
    const double imaginary = s.imagStart - app.pointer.crossY * s.imagStep;
    resetGraphicsControllerForText(app.screen);
    writeGraphicsText(app.screen, 1, 18, 15,
                      printfText("    real: %lf    imaginary: %lf    ", real, imaginary));
}

void initCrossHair(App& app) {
    // The key loop does not set the colour again, so its toggles rely on this one.
    setDrawColor(app.screen, 15);
    app.pointer.crossX = 325;
    app.pointer.crossY = 175;
    drawCrossHair(app);
    showCrossHairCoordinates(app);
}

void crossHair(App& app) {
    resetGraphicsControllerForText(app.screen);
    writeGraphicsText(app.screen, 25, 6, 15,
                      " Cursor keys (with Shift for fast) move cross-hair, Esc key when done ");
    PointerState& p = app.pointer;
    const platform::ActivityScope pointing(app.machine.activity(), platform::CrossHairWait{});
    for (;;) {
        // The current centre is published before each key read, so the activity follows every
        // move.
        app.machine.activity() = platform::CrossHairWait{p.crossX, p.crossY};
        const uint8_t key = readPointerKey(app);
        if (key == platform::kEscape) {
            break;
        }
        // A zero byte introduces an extended key; other bytes except Esc are ignored.
        if (key != 0) {
            continue;
        }
        const PointerMove move = readPointerMove(app);
        int x = p.crossX;
        int y = p.crossY;
        switch (move.scanCode) {
            case platform::scan::kUp:
                // Up and left stop at 1, not 0: from row 5 a step of 10 ends at row 1.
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
                // This continues the key loop, so an unknown scan code causes no redraw.
                continue;
        }
        // Erase before the position changes: drawCrossHair reads it from app.pointer, and toggling
        // at the new place would leave the old cross behind.
        drawCrossHair(app);
        p.crossX = static_cast<int16_t>(x);
        p.crossY = static_cast<int16_t>(y);
        drawCrossHair(app);
        showCrossHairCoordinates(app);
    }
    FractalState& s = app.state;
    // The same formula as the coordinate line, so the parameter is the point last shown.
    s.paramReal = s.realStart + p.crossX * s.realStep;
    s.paramImag = s.imagStart - p.crossY * s.imagStep;
    s.customRegion = 0;
}

}  // namespace ixoral
