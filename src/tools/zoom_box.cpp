#include "tools/zoom_box.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/activity.h"
#include "render/ega_screen.h"
#include "render/graphics_text.h"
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
void redrawAfter(App& app, Change change) {
    drawZoomBox(app);
    change(app.pointer);
    drawZoomBox(app);
    showBoxCoordinates(app);
}

void handleMove(App& app, const PointerMove& move) {
    const int step = move.step;
    switch (move.scanCode) {
        case platform::scan::kUp:
            redrawAfter(app, [step](PointerState& p) {
                p.boxY = static_cast<int16_t>(std::max(p.boxY - step, 1));
            });
            break;
        case platform::scan::kDown:
            redrawAfter(app, [step](PointerState& p) {
                p.boxY = static_cast<int16_t>(std::min(p.boxY + step, kLastRow - p.boxHeight));
            });
            break;
        case platform::scan::kLeft:
            redrawAfter(app, [step](PointerState& p) {
                p.boxX = static_cast<int16_t>(std::max(p.boxX - step, 1));
            });
            break;
        case platform::scan::kRight:
            redrawAfter(app, [step](PointerState& p) {
                p.boxX = static_cast<int16_t>(std::min(p.boxX + step, kLastColumn - p.boxWidth));
            });
            break;
        default:
            break;
    }
}

}  // namespace

void drawZoomBox(App& app) {
    const PointerState& p = app.pointer;
    const auto left = static_cast<int16_t>(p.boxX - 1);
    const auto right = static_cast<int16_t>(p.boxX + p.boxWidth);
    const auto top = static_cast<int16_t>(p.boxY - 1);
    const auto bottom = static_cast<int16_t>(p.boxY + p.boxHeight);
    const auto lastInside = static_cast<int16_t>(p.boxY + p.boxHeight - 1);
    beginXorMarks(app);
    drawHLine(app.screen, left, right, top);
    drawVLine(app.screen, p.boxY, lastInside, right);
    drawHLine(app.screen, left, right, bottom);
    drawVLine(app.screen, p.boxY, lastInside, left);
    endXorMarks(app);
}

void showBoxCoordinates(App& app) {
    const FractalState& s = app.state;
    const PointerState& p = app.pointer;
    const double left = s.realStart + p.boxX * s.realStep;
    const double top = s.imagStart - p.boxY * s.imagStep;
    const double right = left + p.boxWidth * s.realStep;
    const double bottom = top - p.boxHeight * s.imagStep;
    resetGraphicsControllerForText(app.screen);
    writeGraphicsText(
        app.screen, 1, 8, 15,
        printfText(" real: %lf to %lf    imaginary: %lf to %lf    ", left, right, top, bottom));
}

void initZoomBox(App& app) {
    PointerState& p = app.pointer;
    p.boxAspect = app.state.imagStep * kScreenAspect / app.state.realStep;
    setDrawColor(app.screen, 15);
    p.boxX = 293;
    p.boxY = 160;
    p.boxHeight = 30;
    p.boxWidth = fittedWidth(p, p.boxHeight);
    drawZoomBox(app);
    showBoxCoordinates(app);
}

void zoomBox(App& app) {
    resetGraphicsControllerForText(app.screen);
    writeGraphicsText(app.screen, 25, 5, 15,
                      " Cursor keys/Shift move box, + and - change box size, Esc key when done ");
    PointerState& p = app.pointer;
    const platform::ActivityScope pointing(app.machine.activity(), platform::ZoomBoxWait{});
    for (;;) {
        app.machine.activity() = platform::ZoomBoxWait{p.boxX, p.boxY, p.boxWidth, p.boxHeight};
        const uint8_t key = readPointerKey(app);
        if (key == platform::kEscape) {
            break;
        }
        if (key == '+' || key == '=') {
            if (p.boxY + p.boxHeight < kLastRow &&
                p.boxX + boxWidthFor(p, p.boxHeight + 1) <= kLastColumn) {
                redrawAfter(app, [](PointerState& box) {
                    ++box.boxHeight;
                    box.boxWidth = fittedWidth(box, box.boxHeight);
                });
            }
        } else if (key == '-') {
            if (p.boxHeight > kSmallestHeight) {
                redrawAfter(app, [](PointerState& box) {
                    --box.boxHeight;
                    box.boxWidth = fittedWidth(box, box.boxHeight);
                });
            }
        } else if (key == 0) {
            handleMove(app, readPointerMove(app));
        }
    }
    FractalState& s = app.state;
    s.realStart = s.realStart + p.boxX * s.realStep;
    s.imagStart = s.imagStart - p.boxY * s.imagStep;
    s.imagSide = p.boxHeight / 350.0 * s.imagSide;
}

}  // namespace ixoral
