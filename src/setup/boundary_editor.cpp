/*
 * Lets the user adjust the colour boundaries on the graphics screen. The boundaries are reset
 * first, the palette is loaded and the screen drawn from the state; then a key loop moves the
 * highlight or changes the selected value directly in the state until Enter ends it. Highlighting
 * works by toggling, so each move has to toggle the old field off before it toggles the new one
 * on.
 */
#include "setup/boundary_editor.h"

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/activity.h"
#include "render/ega_screen.h"
#include "render/graphics_text.h"
#include "setup/dialog_answers.h"
#include "shell/text_ui.h"

namespace ixoral {

namespace {

constexpr int16_t kLastBoundary = 14;
constexpr int16_t kValueRow = 11;
constexpr int16_t kMarkerRow = 10;
constexpr int16_t kStepWithShift = 10;
constexpr std::string_view kMarker = "\xB3";
// Two full blocks and a blank, in the colour of the swatch.
constexpr std::string_view kSwatch = "\xDB\xDB ";

// Fields are five columns apart: index 1 takes columns 2 to 5 and index 14 columns 67 to 70, which
// leaves one blank between neighbours.
int16_t valueColumn(int16_t index) {
    return static_cast<int16_t>(5 * index - 3);
}

// Padding to four places makes a shorter number cover the old one: 99 after 100 is written with
// two leading blanks.
std::string fourDigits(int value) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%4d", value);
    return text.data();
}

void drawScreen(App& app, int16_t first) {
    clearMenuArea(app);
    clearHelpRow(app);
    app.menu.menuTitle = "SET COLOR BOUNDARIES";
    showMenuTitle(app);
    for (int16_t i = 1; i <= kLastBoundary; ++i) {
        // Graphics text counts rows and columns from 1: the blocks land on row 9, columns
        // 5i + 1 and 5i + 2.
        writeGraphicsText(app.screen, 10, static_cast<int16_t>(5 * i + 2), i, kSwatch);
        // When editing starts at 4, boundaries 2 and 3 are not shown and their cells stay free for
        // the repeating label, which covers columns 5 to 18 between the markers at 4 and 19.
        if (first == 4 && (i == 2 || i == 3)) {
            continue;
        }
        writeTextAt(app, kMarkerRow, static_cast<int16_t>(5 * i - 1), kMarker);
        writeTextAt(app, kValueRow, valueColumn(i), fourDigits(app.state.colorBounds[i]));
    }
    if (first == 4) {
        writeTextAt(app, kMarkerRow, 5, "<-repeating-->");
    }
    writeTextAt(app, kMarkerRow, 74, kMarker);
    writeTextAt(app, kValueRow, 72, fourDigits(app.state.maxIterations));
    writeTextAt(app, 13, 5, "A boundary is the inclusive upper limit for the color on it's left.");
    writeTextAt(app, 15, 5, "Use the left and right cursor keys to select the boundary to change.");
    writeTextAt(app, 17, 5, "Use the up and down cursor keys alone to change the boundary value");
    writeTextAt(app, 18, 5, "by 1, or use them with a Shift key to change the value by 10.");
    writeTextAt(app, 20, 5,
                "The fractal will be done in the colors shown.  The colors can be easily");
    writeTextAt(app, 21, 5, "changed interactively when the fractal is complete.");
    app.menu.helpLine = "Press the Enter key when done.";
    showHelpLine(app);
    placeCursor(app, 25, 0);
}

}  // namespace

void showBoundaryValue(App& app, int16_t value, int16_t index) {
    writeTextAt(app, kValueRow, valueColumn(index), fourDigits(value));
    toggleHighlight(app, kValueRow, valueColumn(index), 4);
    placeCursor(app, 25, 0);
}

void editColorBounds(App& app) {
    // Colours 1 to 3 take turns under method 3 and have no boundaries of their own.
    const int16_t first = firstColorBound(app.settings.colorFn);
    resetColorBounds(app.state);
    for (int16_t i = 0; i <= kLastBoundary; ++i) {
        setPaletteRegister(app.screen, i, app.state.palette[i]);
    }
    drawScreen(app, first);

    int16_t current = first;
    toggleHighlight(app, kValueRow, valueColumn(current), 4);
    const auto select = [&](int16_t next) {
        toggleHighlight(app, kValueRow, valueColumn(current), 4);
        current = next;
        toggleHighlight(app, kValueRow, valueColumn(current), 4);
    };
    // The sum is formed in int and clamped before it is narrowed. With maxIterations 100, a value
    // of 95 raised by 10 gives 105 and is stored as 100; lowering 5 by 10 stores 0.
    const auto change = [&](int step) {
        int value = app.state.colorBounds[current] + step;
        if (value > app.state.maxIterations) {
            value = app.state.maxIterations;
        }
        if (value < 0) {
            value = 0;
        }
        app.state.colorBounds[current] = static_cast<int16_t>(value);
        showBoundaryValue(app, app.state.colorBounds[current], current);
    };
    // The selection wraps between first and 14: with first 4, a step left from 4 lands on 14, so
    // boundaries 1 to 3 cannot be selected.
    const auto left = [&] {
        select(current == first ? kLastBoundary : static_cast<int16_t>(current - 1));
    };
    const auto right = [&] {
        select(current == kLastBoundary ? first : static_cast<int16_t>(current + 1));
    };

    // The value fields with the blank after each, and the marker row above them.
    constexpr auto kCellWidth = 8;
    constexpr auto kCellHeight = 14;
    // The left edge is that of index 0, (5 x 0 - 3) x 8 = -24 pixels; adding 40 per index puts
    // field 1 at 16. The two text rows cover y 140 to 167.
    platform::BoundaryWait fields{{static_cast<int16_t>(valueColumn(0) * kCellWidth),
                                   static_cast<int16_t>(5 * kCellWidth), kMarkerRow * kCellHeight,
                                   kValueRow * kCellHeight + kCellHeight - 1, first, kLastBoundary,
                                   first}};
    const platform::ActivityScope editing(app.machine.activity(), fields);
    for (;;) {
        // Refreshed before each wait for a key, so the posted activity names the field that
        // carries the highlight.
        fields.fields.selected = current;
        app.machine.activity() = fields;
        const int key = readKey(app);
        // Either Shift key, as the BIOS saw it with the key just read.
        const bool shifted = (app.machine.keyboard().shiftFlags() &
                              (platform::shift::kRight | platform::shift::kLeft)) != 0;
        const int step = shifted ? kStepWithShift : 1;
        switch (key) {
            case platform::kEnter:
                return;
            case kExtendedKey + platform::scan::kUp:
                change(step);
                break;
            case kExtendedKey + platform::scan::kDown:
                change(-step);
                break;
            case kExtendedKey + platform::scan::kLeft:
            case 'K':
                left();
                break;
            case kExtendedKey + platform::scan::kRight:
            case 'M':
                right();
                break;
            default:
                break;
        }
    }
}

}  // namespace ixoral
