// The temporary exit to the command interpreter that every menu offers.
#include "platform/keyboard/keyboard.h"
#include "platform/shell/nested_shell.h"
#include "render/ega_screen.h"
#include "shell/program.h"
#include "shell/text_ui.h"

namespace ixoral {

void shellToDos(App& app) {
    clearMenuArea(app);
    clearHelpRow(app);
    writeTextAt(app, 12, 33, " PLEASE NOTE: ");
    toggleHighlight(app, 12, 33, 14);
    writeTextAt(app, 14, 11, "When you are done in DOS, you must enter the word \"exit\" at");
    writeTextAt(app, 15, 11, "the DOS prompt to return to this program.");
    writeTextAt(app, 17, 11, "Press the Enter key to go to DOS now, or press the Esc key");
    writeTextAt(app, 18, 11, "to cancel this request.");
    for (;;) {
        const int key = readKey(app);
        if (key == platform::kEscape) {
            return;
        }
        if (key == platform::kEnter) {
            break;
        }
    }
    enterTextMode(app.screen);
    loadPaletteRegisters(app, defaultPalette);
    // The user's shell runs in the text screen until it exits. When it cannot be started there
    // is nothing to report: the frame and the palette come back just the same.
    platform::runNestedShell(app.machine);
    drawTextFrame(app);
    loadPaletteRegisters(app, app.state.palette);
}

}  // namespace ixoral
