// The screens that report a screen file that could not be written or read.
#include "shell/file_error_screens.h"

#include <string>

#include "render/ega_screen.h"
#include "shell/menu_driver.h"
#include "shell/message_text.h"
#include "shell/program.h"
#include "shell/text_ui.h"

namespace ixoral {

namespace {

void fileErrorAction(App& app, std::string_view lead, std::string_view title,
                     std::string_view fileName) {
    enterTextMode(app.screen);
    clearTextScreen(app);
    drawTextFrame(app);
    clearMenuArea(app);
    clearHelpRow(app);
    beep(app);
    // A name too long for the line is cut so that the closing quote still shows.
    const std::string message = quotedMessage(lead, fileName, "\"");
    writeTextAt(app, 14, centredColumn(message), message);
    waitForEnter(app, pressEnterPrompt);
    for (;;) {
        fillMenuPage(app, title, {" Return to last menu ", shellItem, exitItem}, 22);
        switch (runMenu(app)) {
            case 0:
                return;
            case 1:
                shellToDos(app);
                break;
            default:
                quitProgram(app);
        }
    }
}

}  // namespace

void writeErrorAction(App& app, std::string_view fileName) {
    fileErrorAction(app, "Write error on file \"", "WRITE ERROR ACTION", fileName);
}

void readErrorAction(App& app, std::string_view fileName) {
    fileErrorAction(app, "Read error on file \"", "READ ERROR ACTION", fileName);
}

}  // namespace ixoral
