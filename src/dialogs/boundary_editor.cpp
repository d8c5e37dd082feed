/*
 * Lets the user set the upper iteration limit of each colour with the cursor keys. The boundaries
 * and palette are reset and the screen drawn once; after that each key either moves the selection
 * or changes the selected value, which is stored and reprinted at once. The highlight is a toggle,
 * so the code must keep exactly one field highlighted, the one that current names.
 */
#include "dialogs/boundary_editor.h"

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "dialogs/dialog_answers.h"
#include "draw/ega_screen.h"
#include "draw/graphics_text.h"
#include "platform/host/activity.h"
#include "ui/text_ui.h"

namespace ixoral {

namespace {

constexpr int16_t kLastBoundary = 14;
constexpr int16_t kValueRow = 11;
constexpr int16_t kMarkerRow = 10;
constexpr int16_t kStepWithShift = 10;
constexpr std::string_view kMarker = "\xB3";
// Two full blocks and a blank, in the colour of the swatch.
constexpr std::string_view kSwatch = "\xDB\xDB ";

// Fields are five columns apart, four digits and a blank: index 1 starts at column 2 and index 14
// at 67. Index 0 gives -3, which serves only as the origin for the field positions in
// editColorBounds.
int16_t valueColumn(int16_t index) {
    return static_cast<int16_t>(5 * index - 3);
}

// Padding to four characters lets a shorter number wipe out a longer one: 90 printed over 100
// leaves no stray digit.
std::string fourDigits(int value) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%4d", value);
    return text.data();
}

void drawScreen(DialogContext& ctx, int16_t first) {
    clearMenuArea(ctx);
    clearHelpRow(ctx);
    ctx.menu.menuTitle = "SET COLOR BOUNDARIES";
    showMenuTitle(ctx);
    for (int16_t i = 1; i <= kLastBoundary; ++i) {
        // Graphics text counts rows and columns from 1: the blocks land on row 9, columns
        // 5i + 1 and 5i + 2.
        writeGraphicsText(ctx.screen, 10, static_cast<int16_t>(5 * i + 2), i, kSwatch);
        // With 4 as the first boundary, fields 2 and 3 make room for the repeating text, whose 14
        // characters fill columns 5 to 18, just between the markers of boundaries 1 and 4.
        if (first == 4 && (i == 2 || i == 3)) {
            continue;
        }
        writeTextAt(ctx, kMarkerRow, static_cast<int16_t>(5 * i - 1), kMarker);
        writeTextAt(ctx, kValueRow, valueColumn(i), fourDigits(ctx.state.colorBounds[i]));
    }
    if (first == 4) {
        writeTextAt(ctx, kMarkerRow, 5, "<-repeating-->");
    }
    // The iteration limit stands where a boundary 15 would: 5 x 15 - 1 is 74 for the marker and 5
    // x 15 - 3 is 72 for the value.
    writeTextAt(ctx, kMarkerRow, 74, kMarker);
    writeTextAt(ctx, kValueRow, 72, fourDigits(ctx.state.maxIterations));
    writeTextAt(ctx, 13, 5, "A boundary is the inclusive upper limit for the color on it's left.");
    writeTextAt(ctx, 15, 5, "Use the left and right cursor keys to select the boundary to change.");
    writeTextAt(ctx, 17, 5, "Use the up and down cursor keys alone to change the boundary value");
    writeTextAt(ctx, 18, 5, "by 1, or use them with a Shift key to change the value by 10.");
    writeTextAt(ctx, 20, 5,
                "The fractal will be done in the colors shown.  The colors can be easily");
    writeTextAt(ctx, 21, 5, "changed interactively when the fractal is complete.");
    ctx.menu.helpLine = "Press the Enter key when done.";
    showHelpLine(ctx);
    placeCursor(ctx, 25, 0);
}

}  // namespace

// Printing replaces the highlighted digits with plain ones, so a single toggle afterwards
// highlights the field again. The value is only shown here; the caller stores it.
void showBoundaryValue(DialogContext& ctx, int16_t value, int16_t index) {
    writeTextAt(ctx, kValueRow, valueColumn(index), fourDigits(value));
    toggleHighlight(ctx, kValueRow, valueColumn(index), 4);
    placeCursor(ctx, 25, 0);
}

void editColorBounds(DialogContext& ctx) {
    // Colours 1 to 3 take turns under method 3 and have no boundaries of their own.
    const int16_t first = firstColorBound(ctx.settings.colorFn);
    // Must come before the register loop and drawScreen, which both read the values it resets.
    resetColorBounds(ctx.state);
    for (int16_t i = 0; i <= kLastBoundary; ++i) {
        setPaletteRegister(ctx.screen, i, ctx.state.palette[i]);
    }
    drawScreen(ctx, first);

    int16_t current = first;
    toggleHighlight(ctx, kValueRow, valueColumn(current), 4);
    // The first toggle has to run while current still names the old field, otherwise the old
    // highlight would stay on.
    const auto select = [&](int16_t next) {
        toggleHighlight(ctx, kValueRow, valueColumn(current), 4);
        current = next;
        toggleHighlight(ctx, kValueRow, valueColumn(current), 4);
    };
    const auto change = [&](int step) {
        // Computed in int, so that a step of 10 near 32767 cannot wrap before the clamps. With a
        // limit of 150, raising 145 by 10 gives 155 and is stored as 150.
        int value = ctx.state.colorBounds[current] + step;
        if (value > ctx.state.maxIterations) {
            value = ctx.state.maxIterations;
        }
        if (value < 0) {
            value = 0;
        }
        ctx.state.colorBounds[current] = static_cast<int16_t>(value);
        showBoundaryValue(ctx, ctx.state.colorBounds[current], current);
    };
    const auto left = [&] {
        // Wraps within first to 14, so under method 3 going left from 4 lands on 14 and boundaries
        // 1 to 3 are never selected.
        select(current == first ? kLastBoundary : static_cast<int16_t>(current - 1));
    };
    const auto right = [&] {
        select(current == kLastBoundary ? first : static_cast<int16_t>(current + 1));
    };

    // The value fields with the blank after each, and the marker row above them.
    constexpr auto kCellWidth = 8;
    constexpr auto kCellHeight = 14;
    // Positions in pixels, with cells of 8 x 14: index 0 would start at -24 and each field is 40
    // wide, so index 4 starts at 136, which is column 17. Rows 140 to 167 take in the markers and
    // the values.
    platform::BoundaryWait fields{{static_cast<int16_t>(valueColumn(0) * kCellWidth),
                                   static_cast<int16_t>(5 * kCellWidth), kMarkerRow * kCellHeight,
                                   kValueRow * kCellHeight + kCellHeight - 1, first, kLastBoundary,
                                   first}};
    const platform::ActivityScope editing(ctx.machine.activity(), fields);
    for (;;) {
        // Renewed before each wait, so that the published activity names the field selected by the
        // previous key.
        fields.fields.selected = current;
        ctx.machine.activity() = fields;
        const int key = readKey(ctx);
        // Either Shift key, as the BIOS saw it with the key just read.
        const bool shifted = (ctx.machine.keyboard().shiftFlags() &
                              (platform::shift::kRight | platform::shift::kLeft)) != 0;
        const int step = shifted ? kStepWithShift : 1;
        switch (key) {
            case platform::kEnter:
                // Nothing is left to store: change has already written each new value into
                // ctx.state.
                return;
            case kExtendedKey + platform::scan::kUp:
                change(step);
                break;
            case kExtendedKey + platform::scan::kDown:
                change(-step);
                break;
            case kExtendedKey + platform::scan::kLeft:
            // Capital K and M act as the left and right arrows, whose scan codes 0x4B and 0x4D are
            // the same numbers as these characters.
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
