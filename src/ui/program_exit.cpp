/*
 * Keeps the text cells and cursor of the user's screen in session.lifecycle and puts them back
 * when quitProgram runs, so saveDosScreen has to come before anything is drawn over that screen.
 */
#include "ui/program_exit.h"

#include "draw/ega_screen.h"
#include "platform/host/events.h"
#include "ui/text_ui.h"

namespace ixoral {

void saveDosScreen(Session& session) {
    saveCursorPos(session);
    // session.cursor is just a passing store that placeCursor overwrites whenever a menu is shown,
    // so the position needs this second copy to last until the exit.
    session.lifecycle.savedCursorRow = session.cursor.cursorRow;
    session.lifecycle.savedCursorColumn = session.cursor.cursorColumn;
    session.lifecycle.dosScreenCopy = session.machine.text().cells;
}

void restoreDosScreen(Session& session) {
    session.machine.text().cells = session.lifecycle.dosScreenCopy;
    session.cursor.cursorRow = session.lifecycle.savedCursorRow;
    session.cursor.cursorColumn = session.lifecycle.savedCursorColumn;
    restoreCursorPos(session);
}

void quitProgram(Session& session) {
    enterTextMode(session.screen);
    loadPaletteRegisters(session, defaultPalette);
    // No error handler was taken over at start-up, so none is given back.
    restoreDosScreen(session);
    throw platform::ProgramExit{0};
}

void loadPaletteRegisters(Session& session, const std::array<int16_t, 16>& values) {
    for (int16_t i = 0; i < 16; ++i) {
        setPaletteRegister(session.screen, i, values[i]);
    }
}

}  // namespace ixoral
