/*
 * Loads a saved screen straight onto the graphics screen and carries on from there as if the
 * picture had just been drawn. The menu loop reads a name and passes it to showSavedScreen, which
 * fills the screen, the state and the settings, then either waits on the picture and opens the
 * DISPLAY menu or reports the error. Its result steers the loop: true leaves the menu, false shows
 * it again.
 */
#include "program/saved_screen_viewer.h"

#include <string>

#include "draw/ega_screen.h"
#include "program/display_menu.h"
#include "program/finished_picture.h"
#include "screen_file/screen_file.h"
#include "ui/menu_driver.h"
#include "ui/message_text.h"
#include "ui/text_ui.h"

namespace ixoral {

namespace {

// The name line holds 79 characters.
constexpr size_t kNameLength = 79;

void showLoadError(App& app, LoadResult result, const std::string& name) {
    enterTextMode(app.screen);
    drawTextFrame(app);
    beep(app);
    if (result == LoadResult::NotOpened) {
        const std::string message =
            quotedMessage("The file \"", name, "\" was not found or could not be opened.");
        writeTextAt(app, 12, centredColumn(message), message);
    } else {
        const std::string first =
            quotedMessage("Error in reading file header - \"", name, "\" may");
        // The second line starts in the first one's column instead of being centred itself, so the
        // two read as one left-aligned sentence.
        const int16_t column = centredColumn(first);
        writeTextAt(app, 12, column, first);
        writeTextAt(app, 13, column, "be other than an Ixoral screen.");
    }
    waitForEnter(app, pressEnterPrompt);
}

// The file's deep view could not be read: said on a text screen, then the picture again, as a
// plain one.
void showDamagedAddition(App& app, const std::string& name, const std::string& problem) {
    enterTextMode(app.screen);
    drawTextFrame(app);
    beep(app);
    const std::string first = quotedMessage("The deep view saved in \"", name, "\" is damaged:");
    writeTextAt(app, 11, centredColumn(first), first);
    // The reason is cut to kMaxMessageLength before it is centred; the file name goes through
    // quotedMessage instead.
    const std::string reason = problem.substr(0, kMaxMessageLength);
    writeTextAt(app, 12, centredColumn(reason), reason);
    const std::string_view plain = "The picture is shown as a plain screen.";
    writeTextAt(app, 13, centredColumn(plain), plain);
    waitForEnter(app, pressEnterPrompt);
    // Text mode has replaced the picture, so it comes back from the backup showSavedScreen made
    // before calling here.
    enterGraphicsMode(app.screen, app.state.palette, 0);
    restoreScreenRect(app.screen);
}

}  // namespace

bool showSavedScreen(App& app, const std::string& name) {
    enterGraphicsMode(app.screen, app.state.palette, 0);
    screen_file::DeepAddition addition;
    const LoadResult result =
        loadScreenFile(app.screen, app.machine.files(), app.state, app.settings, name, &addition);
    // Must come before any text screen: showDamagedAddition restores the picture from this copy.
    backupScreenRect(app.screen, 0, 0, 639, 349);
    // A file that could not be opened leaves the current deep view alone; any other result
    // replaces it, even NotScreenFile.
    if (result != LoadResult::NotOpened) {
        app.deepView = addition.view;
    }
    if (result == LoadResult::NotOpened || result == LoadResult::NotScreenFile) {
        showLoadError(app, result, name);
        return false;
    }
    if (addition.status == screen_file::AdditionStatus::Damaged) {
        showDamagedAddition(app, name, addition.problem);
    }
    waitOnPicture(app, EscapeRead::Keys, PictureArrival::Arrived);
    displayMenu(app);
    return true;
}

void displaySavedScreen(App& app) {
    for (;;) {
        switch (runMenuWithTail(app, "DISPLAY A PREVIUOSLY SAVED SCREEN",
                                {" Load the file and display it "}, 22)) {
            case 0: {
                writeTextAt(app, 10, 5, "Enter name of file to display: ");
                if (showSavedScreen(app, app.machine.keyboard().readLine(kNameLength))) {
                    return;
                }
                // Leaves only the switch, so after a load error the menu is shown again.
                break;
            }
            case kMainMenuChosen:
                return;
            default:
                break;
        }
    }
}

}  // namespace ixoral
