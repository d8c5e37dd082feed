/*
 * Runs the menus and the number prompt that settle how a picture is computed, storing each answer
 * as soon as it is accepted. A menu result of zero or more is an item index, which is translated
 * into a setting; the main menu choice becomes 1 for the caller, and other results show the menu
 * again. chooseColoringOf picks the colouring dialog by picture kind.
 */
#include "setup/option_dialogs.h"

#include <cstdint>
#include <string_view>

#include "setup/boundary_editor.h"
#include "setup/coordinate_entry.h"
#include "setup/dialog_answers.h"
#include "shell/menu_driver.h"
#include "shell/text_ui.h"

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
        value = value * 10 + (line[i] - '0');
        // Capping at 32768 in each round keeps the next product plus digit at 327689 or less, far
        // inside int32_t, and still leaves a value that isIterationLimit rejects.
        if (value > kLargestIterations) {
            value = kLargestIterations + 1;
        }
    }
    return negative ? -value : value;
}

}  // namespace

int16_t chooseNumericType(App& app) {
    for (;;) {
        const int16_t choice = runMenuWithTail(app, "SELECT TYPE OF NUMERIC COMPUTATIONS",
                                               {" Integer ", " Floating point "}, 22);
        if (choice >= 0) {
            // The menu order and the NumericType order must agree: index 0 is Integer, index 1
            // FloatingPoint.
            setNumericType(app.settings, static_cast<NumericType>(choice));
            return 0;
        }
        if (choice == kMainMenuChosen) {
            return 1;
        }
    }
}

int16_t chooseJuliaColoring(App& app) {
    for (;;) {
        app.state.fractalType = kind::kJulia;
        const int16_t choice = runMenuWithTail(app, "SELECT COLORING METHOD FOR JULIA SET",
                                               {" Normal ", " Binary Decomposition "}, 21);
        if (choice >= 0) {
            applyColorChoice(app.settings, app.state, kJuliaChoices[choice]);
            return 0;
        }
        if (choice == kMainMenuChosen) {
            return 1;
        }
    }
}

int16_t chooseColorMethod(App& app) {
    for (;;) {
        const int16_t choice =
            runMenuWithTail(app, "SELECT TYPE OF COLORING METHOD",
                            {" Method 1: Colors 1 - 14 repeat, changing at each iteration count ",
                             " Method 2: Set boundaries for all 14 colors ",
                             " Method 3: Colors 1 - 3 repeat, set boundaries for colors 4 - 14 "},
                            7);
        if (choice >= 0) {
            // Labels and kMethodChoices share one order, so the third item gives index 2, Method3
            // and colour method code 5.
            const ColorChoice method = kMethodChoices[choice];
            applyColorChoice(app.settings, app.state, method);
            // The editor tells method 2 from method 3 by colorFn.
            if (method != ColorChoice::Method1) {
                editColorBounds(app);
            }
            return 0;
        }
        if (choice == kMainMenuChosen) {
            return 1;
        }
    }
}

int16_t chooseColoringOf(App& app, int16_t fractalType) {
    if (isParameterPlane(fractalType)) {
        return chooseColorMethod(app);
    }
    if (fractalType == kind::kJulia) {
        return chooseJuliaColoring(app);
    }
    // The dragon has nothing to ask; 0 lets the flow go on as after a choice.
    return 0;
}

void askMaxIterations(App& app) {
    clearMenuArea(app);
    clearHelpRow(app);
    app.state.maxIterations = 0;
    for (;;) {
        writeTextAt(app, 15, 20, "Enter maximum number of iterations:                   ");
        placeCursor(app, 15, 56);
        app.inputLine = app.machine.keyboard().readLine(kInputLineChars);
        // An empty line just asks again; scanInteger would turn it into 0 and bring up the error
        // message.
        if (app.inputLine.empty()) {
            continue;
        }
        const int32_t value = scanInteger(app.inputLine);
        // Text after the digits is ignored: 200x gives 200 and is accepted, while 0, -5 and 40000
        // are refused, the last because it was capped at 32768.
        if (isIterationLimit(value)) {
            app.state.maxIterations = static_cast<int16_t>(value);
            return;
        }
        showInputError(app);
    }
}

}  // namespace ixoral
