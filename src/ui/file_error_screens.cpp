// The screens that report a screen file that could not be written or read.
#include "ui/file_error_screens.h"

#include <cctype>
#include <string>

#include "draw/ega_screen.h"
#include "ui/dos_shell.h"
#include "ui/menu_driver.h"
#include "ui/message_text.h"
#include "ui/program_exit.h"
#include "ui/text_ui.h"

namespace ixoral {

namespace {

// The reason's line holds what fits inside the frame.
constexpr size_t kReasonWidth = 78;

void fileErrorAction(Session& session, std::string_view lead, std::string_view title,
                     std::string_view fileName, std::string_view reason) {
    enterTextMode(session.screen);
    clearTextScreen(session);
    drawTextFrame(session);
    clearMenuArea(session);
    clearHelpRow(session);
    beep(session);
    // A name too long for the line is cut so that the closing quote still shows.
    const std::string message = quotedMessage(lead, fileName, "\"");
    writeTextAt(session, 14, centredColumn(message), message);
    if (!reason.empty()) {
        const std::string line(reason.substr(0, kReasonWidth));
        writeTextAt(session, 16, centredColumn(line), line);
    }
    waitForEnter(session, pressEnterPrompt);
    for (;;) {
        fillMenuPage(session, title, {" Return to last menu ", shellItem, exitItem}, 22);
        switch (runMenu(session)) {
            case 0:
                return;
            case 1:
                shellToDos(session);
                break;
            default:
                quitProgram(session);
        }
    }
}

}  // namespace

void writeErrorAction(Session& session, std::string_view fileName, std::string_view reason) {
    fileErrorAction(session, "Write error on file \"", "WRITE ERROR ACTION", fileName, reason);
}

std::string writeFailureReason(const platform::FileSystem& files) {
    // An addition to the screen (the original could not tell): why nothing, or not all, was
    // written.
    if (files.notAFile() != platform::NotAFile::None) {
        return "It is " + std::string(platform::describe(files.notAFile())) +
               ", not a file: nothing was written.";
    }
    if (files.lastError() == 0) {
        return {};
    }
    std::string reason = files.reason() + ".";
    reason.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(reason.front())));
    return reason;
}

void readErrorAction(Session& session, std::string_view fileName) {
    fileErrorAction(session, "Read error on file \"", "READ ERROR ACTION", fileName, {});
}

}  // namespace ixoral
