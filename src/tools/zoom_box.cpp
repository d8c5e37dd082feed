#include "tools/zoom_box.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "draw/ega_screen.h"
#include "draw/graphics_text.h"
#include "platform/host/activity.h"
#include "tools/pointer_keys.h"
#include "tools/printf_text.h"

namespace ixoral {

namespace {

constexpr int16_t kLastColumn = 639;
constexpr int16_t kLastRow = 349;
constexpr int16_t kSmallestHeight = 2;
// Width per row of the screen's 640 x 350 pixels, as the decimal literal.
constexpr double kScreenAspect = 1.3333333;

// Truncation toward zero into 16 bits. The steps of a loaded picture may be anything, so a
// width that does not fit (or is not a number) saturates instead of being undefined.
int16_t truncatedWidth(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    const double limited =
        std::clamp(value, static_cast<double>(std::numeric_limits<int16_t>::min()),
                   static_cast<double>(std::numeric_limits<int16_t>::max()));
    return static_cast<int16_t>(limited);
}

int16_t boxWidthFor(const PointerState& pointer, int height) {
    return truncatedWidth(height * pointer.boxAspect);
}

// The width the box is given: the truncated width, cut to the columns between boxX and the
// right edge of the picture and to no less than 0. The steps of a picture this program made
// give a width that fits, so the cut only acts on steps a file brought (an infinite, negative
// or undefined aspect), whose box would otherwise have its outline off the picture and its XOR
// marks wrapped into other rows of display memory, the shadow page among them.
int16_t fittedWidth(const PointerState& pointer, int height) {
    return static_cast<int16_t>(
        std::clamp<int>(boxWidthFor(pointer, height), 0, kLastColumn - pointer.boxX));
}

// Erases the box, lets `change` move or resize it, and draws it and its coordinates again.
template <typename Change>
void redrawAfter(ToolContext& ctx, Change change) {
    drawZoomBox(ctx);
    change(ctx.pointer);
    drawZoomBox(ctx);
    showBoxCoordinates(ctx);
}

void handleMove(ToolContext& ctx, const PointerMove& move) {
    const int step = move.step;
    switch (move.scanCode) {
        case platform::scan::kUp:
            redrawAfter(ctx, [step](PointerState& p) {
                p.boxY = static_cast<int16_t>(std::max(p.boxY - step, 1));
            });
            break;
        case platform::scan::kDown:
            redrawAfter(ctx, [step](PointerState& p) {
                p.boxY = static_cast<int16_t>(std::min(p.boxY + step, kLastRow - p.boxHeight));
            });
            break;
        case platform::scan::kLeft:
            redrawAfter(ctx, [step](PointerState& p) {
                p.boxX = static_cast<int16_t>(std::max(p.boxX - step, 1));
            });
            break;
        case platform::scan::kRight:
            redrawAfter(ctx, [step](PointerState& p) {
                p.boxX = static_cast<int16_t>(std::min(p.boxX + step, kLastColumn - p.boxWidth));
            });
            break;
        default:
            break;
    }
}

}  // namespace

void drawZoomBox(ToolContext& ctx) {
    const PointerState& p = ctx.pointer;
    const auto left = static_cast<int16_t>(p.boxX - 1);
    const auto right = static_cast<int16_t>(p.boxX + p.boxWidth);
    const auto top = static_cast<int16_t>(p.boxY - 1);
    const auto bottom = static_cast<int16_t>(p.boxY + p.boxHeight);
    const auto lastInside = static_cast<int16_t>(p.boxY + p.boxHeight - 1);
    beginXorMarks(ctx);
    drawHLine(ctx.screen, left, right, top);
    drawVLine(ctx.screen, p.boxY, lastInside, right);
    drawHLine(ctx.screen, left, right, bottom);
    drawVLine(ctx.screen, p.boxY, lastInside, left);
    endXorMarks(ctx);
}

void showBoxCoordinates(ToolContext& ctx) {
    const FractalState& s = ctx.state;
    const PointerState& p = ctx.pointer;
    const double left = s.realStart + p.boxX * s.realStep;
    const double top = s.imagStart - p.boxY * s.imagStep;
    const double right = left + p.boxWidth * s.realStep;
    const double bottom = top - p.boxHeight * s.imagStep;
    resetGraphicsControllerForText(ctx.screen);
    writeGraphicsText(
        ctx.screen, 1, 8, 15,
        printfText(" real: %lf to %lf    imaginary: %lf to %lf    ", left, right, top, bottom));
}

void initZoomBox(ToolContext& ctx) {
    PointerState& p = ctx.pointer;
    p.boxAspect = ctx.state.imagStep * kScreenAspect / ctx.state.realStep;
    setDrawColor(ctx.screen, 15);
    p.boxX = 293;
    p.boxY = 160;
    p.boxHeight = 30;
    p.boxWidth = fittedWidth(p, p.boxHeight);
    drawZoomBox(ctx);
    showBoxCoordinates(ctx);
}

void zoomBox(ToolContext& ctx) {
    resetGraphicsControllerForText(ctx.screen);
    writeGraphicsText(ctx.screen, 25, 5, 15,
                      " Cursor keys/Shift move box, + and - change box size, Esc key when done ");
    PointerState& p = ctx.pointer;
    const platform::ActivityScope pointing(ctx.machine.activity(), platform::ZoomBoxWait{});
    for (;;) {
        ctx.machine.activity() = platform::ZoomBoxWait{p.boxX, p.boxY, p.boxWidth, p.boxHeight};
        const uint8_t key = readPointerKey(ctx);
        if (key == platform::kEscape) {
            break;
        }
        if (key == '+' || key == '=') {
            if (p.boxY + p.boxHeight < kLastRow &&
                p.boxX + boxWidthFor(p, p.boxHeight + 1) <= kLastColumn) {
                redrawAfter(ctx, [](PointerState& box) {
                    ++box.boxHeight;
                    box.boxWidth = fittedWidth(box, box.boxHeight);
                });
            }
        } else if (key == '-') {
            if (p.boxHeight > kSmallestHeight) {
                redrawAfter(ctx, [](PointerState& box) {
                    --box.boxHeight;
                    box.boxWidth = fittedWidth(box, box.boxHeight);
                });
            }
        } else if (key == 0) {
            handleMove(ctx, readPointerMove(ctx));
        }
    }
    FractalState& s = ctx.state;
    s.realStart = s.realStart + p.boxX * s.realStep;
    s.imagStart = s.imagStart - p.boxY * s.imagStep;
    s.imagSide = p.boxHeight / 350.0 * s.imagSide;
}

}  // namespace ixoral
