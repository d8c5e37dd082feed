/*
 * Runs the menus and the number prompt that fill in the settings of a new picture. Each menu
 * function loops on runMenuWithTail: an index of 0 or more is stored and answered with Chosen,
 * kMainMenuChosen becomes MainMenu, and any other value shows the menu again. chooseColoringOf
 * picks the colouring menu from the fractal kind. The numeric type has to be settled before the
 * colouring, because applyColorChoice stores the choice for the type in force.
 */
#include "dialogs/option_dialogs.h"

#include <cstdint>
#include <string_view>

#include "dialogs/boundary_editor.h"
#include "dialogs/coordinate_entry.h"
#include "dialogs/dialog_answers.h"
#include "model/colorings.h"
#include "model/fractal_kind.h"
#include "ui/menu_driver.h"
#include "ui/text_ui.h"

namespace ixoral {

namespace {

// The decimal integer at the start of the line: blanks and tabs skipped, one sign, the digits
// up to the first non-digit; 0 without leading digits. Saturates beyond the 16-bit range, so
// any number of digits is safe.
int32_t scanInteger(std::string_view line) {
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) {
        negative = line[i] == '-';
        ++i;
    }
    int32_t value = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        // After the clamp below, value is at most 32768, so one more digit gives at most 327689
        // and int32_t cannot overflow. "99999" goes 9999, 99999, then 32768, which is over the
        // limit.
        value = value * 10 + (line[i] - '0');
        if (value > kLargestIterations) {
            value = kLargestIterations + 1;
        }
    }
    return negative ? -value : value;
}

}  // namespace

DialogResult chooseNumericType(DialogContext& ctx) {
    for (;;) {
        const int16_t choice = runMenuWithTail(ctx, "SELECT TYPE OF NUMERIC COMPUTATIONS",
                                               {" Integer ", " Floating point "}, 22);
        if (choice >= 0) {
            // The cast relies on the menu items standing in the order of NumericType: 0 is
            // Integer, 1 is FloatingPoint.
            setNumericType(ctx.settings, static_cast<NumericType>(choice));
            return DialogResult::Chosen;
        }
        if (choice == kMainMenuChosen) {
            return DialogResult::MainMenu;
        }
    }
}

DialogResult chooseJuliaColoring(DialogContext& ctx) {
    for (;;) {
        // Set before the menu is shown, so the type stays Julia even when the user leaves for the
        // main menu.
        ctx.state.fractalType = storedCode(FractalKind::Julia);
        const int16_t choice = runMenuWithTail(ctx, "SELECT COLORING METHOD FOR JULIA SET",
                                               {" Normal ", " Binary Decomposition "}, 21);
        if (choice >= 0) {
            applyColorChoice(ctx.settings, ctx.state, kJuliaChoices[choice]);
            return DialogResult::Chosen;
        }
        if (choice == kMainMenuChosen) {
            return DialogResult::MainMenu;
        }
    }
}

DialogResult chooseColorMethod(DialogContext& ctx) {
    for (;;) {
        const int16_t choice =
            runMenuWithTail(ctx, "SELECT TYPE OF COLORING METHOD",
                            {" Method 1: Colors 1 - 14 repeat, changing at each iteration count ",
                             " Method 2: Set boundaries for all 14 colors ",
                             " Method 3: Colors 1 - 3 repeat, set boundaries for colors 4 - 14 "},
                            7);
        if (choice >= 0) {
            const ColorChoice method = kMethodChoices[choice];
            // Has to come before the test below, which reads the colorFn now in the settings.
            applyColorChoice(ctx.settings, ctx.state, method);
            // The editor tells method 2 from method 3 by colorFn.
            if (describe(ctx.settings.colorFn).editsBounds) {
                editColorBounds(ctx);
            }
            return DialogResult::Chosen;
        }
        if (choice == kMainMenuChosen) {
            return DialogResult::MainMenu;
        }
    }
}

DialogResult chooseColoringOf(DialogContext& ctx, int16_t fractalType) {
    const std::optional<FractalKind> kind = computedKind(fractalType);
    // A type without a computed kind has no question to ask; Chosen lets the caller go on.
    if (!kind) {
        return DialogResult::Chosen;
    }
    switch (describe(*kind).coloring) {
        case KindColoring::Methods:
            return chooseColorMethod(ctx);
        case KindColoring::JuliaChoice:
            return chooseJuliaColoring(ctx);
        case KindColoring::Interior:
            break;
    }
    return DialogResult::Chosen;
}

void askMaxIterations(DialogContext& ctx) {
    clearMenuArea(ctx);
    clearHelpRow(ctx);
    // 0 lies outside the accepted range and stays until a valid limit is typed.
    ctx.state.maxIterations = 0;
    for (;;) {
        writeTextAt(ctx, 15, 20, "Enter maximum number of iterations:                   ");
        placeCursor(ctx, 15, 56);
        ctx.inputLine = ctx.machine.keyboard().readLine(kInputLineChars);
        // An empty line asks again without an error message, whereas text without leading digits
        // scans as 0 and is refused with one.
        if (ctx.inputLine.empty()) {
            continue;
        }
        const int32_t value = scanInteger(ctx.inputLine);
        if (isIterationLimit(value)) {
            // The accepted range ends at 32767, the int16_t maximum, so the cast loses nothing.
            ctx.state.maxIterations = static_cast<int16_t>(value);
            return;
        }
        showInputError(ctx);
    }
}

}  // namespace ixoral
