// The MAIN MENU and its own item, the graphics screen.
#include <array>
#include <string_view>

#include "draw/ega_screen.h"
#include "model/fractal_kind.h"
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
    // The saved-screen viewer, the flow of each kind, the graphics screen, the tail.
    constexpr int16_t kFirstFlow = 1;
    constexpr auto kFlows = static_cast<int16_t>(kKinds.size());
    constexpr int16_t kGraphicsScreen = kFirstFlow + kFlows;
    std::array<std::string_view, kKinds.size() + 4> items{};
    items[0] = " Display a previously saved screen ";
    for (const KindDescription& description : kKinds) {
        items[kFirstFlow + static_cast<size_t>(description.kind)] = description.mainMenuItem;
    }
    items[kGraphicsScreen] = " Display the graphics screen ";
    items[kGraphicsScreen + 1] = shellItem;
    items[kGraphicsScreen + 2] = exitItem;
    for (;;) {
        fillMenuPage(app, "MAIN MENU", items, 22);
        const int16_t choice = runMenu(app);
        if (choice == 0) {
            displaySavedScreen(app);
        } else if (choice >= kFirstFlow && choice < kGraphicsScreen) {
            runFlow(app, kKinds[static_cast<size_t>(choice - kFirstFlow)].kind);
        } else if (choice == kGraphicsScreen) {
            displayGraphicsScreen(app);
        } else if (choice == kGraphicsScreen + 1) {
            shellToDos(app);
        } else {
            quitProgram(app);
        }
    }
}

}  // namespace ixoral
