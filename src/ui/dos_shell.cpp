#include "ui/dos_shell.h"

#include "draw/ega_screen.h"
#include "platform/keyboard/keyboard.h"
#include "platform/shell/nested_shell.h"
#include "ui/program_exit.h"
#include "ui/text_ui.h"

namespace ixoral {

void shellToDos(Session& session) {
    clearMenuArea(session);
    clearHelpRow(session);
    writeTextAt(session, 12, 33, " PLEASE NOTE: ");
    toggleHighlight(session, 12, 33, 14);
    writeTextAt(session, 14, 11, "When you are done in DOS, you must enter the word \"exit\" at");
    writeTextAt(session, 15, 11, "the DOS prompt to return to this program.");
    writeTextAt(session, 17, 11, "Press the Enter key to go to DOS now, or press the Esc key");
    writeTextAt(session, 18, 11, "to cancel this request.");
    for (;;) {
        const int key = readKey(session);
        if (key == platform::kEscape) {
            return;
        }
        if (key == platform::kEnter) {
            break;
        }
    }
    enterTextMode(session.screen);
    loadPaletteRegisters(session, defaultPalette);
    // The user's shell runs in the text screen until it exits. When it cannot be started there
    // is nothing to report: the frame and the palette come back just the same.
    platform::runNestedShell(session.machine);
    drawTextFrame(session);
    loadPaletteRegisters(session, session.state.palette);
}

}  // namespace ixoral
