// The MAIN MENU and its own item, the graphics screen.
#include "draw/ega_screen.h"
#include "platform/keyboard/keyboard.h"
#include "program/display_menu.h"
#include "program/explore_flows.h"
#include "program/finished_picture.h"
#include "program/program.h"
#include "program/saved_screen_viewer.h"
#include "ui/menu_driver.h"
#include "ui/text_ui.h"

namespace ixoral {

namespace {

// The picture from the shadow page until Esc, then the DISPLAY menu; or the note that there is
// none.
void displayGraphicsScreen(App& app) {
    if (app.state.fractalType == kind::kNone) {
        clearMenuArea(app);
        clearHelpRow(app);
        writeTextAt(app, 15, 25, "The graphics screen is empty.");
        waitForEnter(app, pressEnterPrompt);
        return;
    }
    enterGraphicsMode(app.screen, app.state.palette, 0);
    restoreScreenRect(app.screen);
    waitOnPicture(app, EscapeRead::Keys, PictureArrival::ShownAgain);
    displayMenu(app);
}

}  // namespace

void mainMenu(App& app) {
    for (;;) {
        fillMenuPage(app, "MAIN MENU",
                     {" Display a previously saved screen ", " Explore the Mandelbrot Set ",
                      " Plot a Julia Set ", " Explore Dragonland ", " Plot a self-squared dragon ",
                      " Display the graphics screen ", shellItem, exitItem},
                     22);
        switch (runMenu(app)) {
            case 0:
                displaySavedScreen(app);
                break;
            case 1:
                exploreMandelbrot(app);
                break;
            case 2:
                plotJulia(app);
                break;
            case 3:
                exploreDragonland(app);
                break;
            case 4:
                plotDragon(app);
                break;
            case 5:
                displayGraphicsScreen(app);
                break;
            case 6:
                shellToDos(app);
                break;
            default:
                quitProgram(app);
        }
    }
}

}  // namespace ixoral
