// The entry routine with its start-up order and the recovery from breaks and device errors, the
// Device Error screen and the orderly exit.
#include "program/program.h"

#include "draw/ega_screen.h"
#include "platform/host/events.h"
#include "program/saved_screen_viewer.h"
#include "ui/text_ui.h"

namespace ixoral {

void startUp(App& app) {
    saveDosScreen(app);
    // A device error needs no handler to be installed: the file layer raises DeviceErrorEvent
    // from inside the failing operation, and the recovery below catches it.
    initVideo(app);
    app.settings.cpuIs386 = detectCpu386(app);

    // Both pages black, the whole screen backed up, and no picture.
    enterGraphicsMode(app.screen, app.state.palette, 1);
    setDrawColor(app.screen, 0);
    fillRect(app.screen, 0, 0, 639, 349);
    backupScreenRect(app.screen, 0, 0, 639, 349);
    app.state.fractalType = kind::kNone;
}

int runProgram(App& app, const std::optional<std::string>& screenFile) {
    startUp(app);
    bool showScreenFile = screenFile.has_value();

    // The recovery point. A break or a device error abandons whatever was running, every record
    // and all of display memory are kept, and a fresh MAIN MENU follows. Open files are closed on
    // the way out by their owners.
    try {
        for (;;) {
            try {
                if (showScreenFile) {
                    showScreenFile = false;  // once: a break in it leads to the MAIN MENU
                    showSavedScreen(app, *screenFile);
                }
                mainMenu(app);
            } catch (const platform::BreakEvent&) {
            } catch (const platform::DeviceErrorEvent&) {
                try {
                    criticalErrorHandler(app);
                } catch (const platform::BreakEvent&) {
                    // A break at the Device Error screen leads to the MAIN MENU just the same.
                }
            }
        }
    } catch (const platform::ProgramExit& exit) {
        return exit.status;
    }
}

void criticalErrorHandler(App& app) {
    enterTextMode(app.screen);
    clearTextScreen(app);
    drawTextFrame(app);
    beep(app);
    writeTextAt(app, 12, 15, "Device Error - when you have corrected the problem");
    writeTextAt(app, 13, 15, "(open drive door, no disk in drive, etc.), press the");
    writeTextAt(app, 14, 15, "Enter key to return to the Main Menu.  The graphics");
    writeTextAt(app, 15, 15, "screen is still intact.");
    waitForEnter(app, pressEnterPrompt);
}

}  // namespace ixoral
