// The temporary exit to the command interpreter: its confirmation, Esc, and a real nested shell.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "draw/ega_screen.h"
#include "frontend/headless/headless_machine.h"
#include "program/program.h"
#include "program_run.h"
#include "support/shell_variable.h"
#include "ui/text_ui.h"

namespace ixoral {
namespace {

using headless::HeadlessMachine;
using testing::attributeRun;
using testing::runScript;
using testing::screenDump;

// Counted from 0: six Down keys from the first entry reach the seventh.
constexpr int kShellItem = 6;

// Counts on the highlight starting at the top entry of the main menu.
void selectShellItem(HeadlessMachine& hm) {
    for (int i = 0; i < kShellItem; ++i) {
        hm.key(platform::scan::kDown);
    }
    hm.enter();
}

// Only text starting in column 0 matches, so the output line "hello" is found while a typed "echo
// hello" is not.
bool screenContainsRowStartingWith(const HeadlessMachine& hm, const std::string& text) {
    for (int row = 0; row < platform::TextScreen::kRows; ++row) {
        if (hm.textRow(row).starts_with(text)) {
            return true;
        }
    }
    return false;
}

class DosShell : public ::testing::Test {
  protected:
    HeadlessMachine hm;
    // Built from hm's machine, so hm must stay declared before it.
    App app{hm.machine()};

  private:
    testing::ShellVariable shell_;
};

TEST_F(DosShell, MainMenuItemShowsTheConfirmationInTheCallersFrame) {
    selectShellItem(hm);
    // None of these keys may confirm or cancel: the script runs out with the confirmation still on
    // the screen.
    hm.type("x ").key(platform::scan::kUp);
    EXPECT_FALSE(runScript(app));
    EXPECT_EQ(hm.textAt(12, 33, 14), " PLEASE NOTE: ") << screenDump(hm);
    EXPECT_EQ(attributeRun(hm, 12, 33, 0x70), 14);
    EXPECT_EQ(hm.textAt(14, 11, 59),
              "When you are done in DOS, you must enter the word \"exit\" at");
    EXPECT_EQ(hm.textAt(15, 11, 41), "the DOS prompt to return to this program.");
    EXPECT_EQ(hm.textAt(17, 11, 58), "Press the Enter key to go to DOS now, or press the Esc key");
    EXPECT_EQ(hm.textAt(18, 11, 23), "to cancel this request.");
    EXPECT_EQ(hm.textAt(1, 37, 6), "IXORAL");  // the banner stays
    EXPECT_EQ(hm.textAt(23, 1, 78), std::string(78, ' '));
    // The main menu has its highlight bar on this row, so blanks here show that the menu was
    // cleared.
    EXPECT_EQ(hm.textAt(9, 22, 20), std::string(20, ' '));
}

TEST_F(DosShell, EscReturnsAtOnceWithoutAModeChange) {
    initVideo(app);
    drawTextFrame(app);
    hm.escape();
    shellToDos(app);
    // No mode was set and nothing was redrawn: the confirmation is still there.
    EXPECT_EQ(hm.textAt(12, 33, 14), " PLEASE NOTE: ");
    EXPECT_EQ(hm.textAt(18, 11, 23), "to cancel this request.");
    // The Esc was taken from the script, so the call did wait for a key.
    EXPECT_TRUE(hm.scriptDone());
}

TEST_F(DosShell, EnterRunsTheShellInTheTextScreenAndBringsTheFrameAndPaletteBack) {
    initVideo(app);
    // The value has to differ from defaultPalette[2], or the checks below could not tell the
    // shell's palette from the restored one.
    app.state.palette[2] = 33;
    enterGraphicsMode(app.screen, app.state.palette, 0);
    drawTextFrame(app);
    hm.enter();
    hm.type("echo hello\r");
    // Runs while the nested shell is still open, after the typed command. Pushing "exit" from here
    // ends the shell and lets shellToDos return, so the checks of the shell's screen must come
    // first.
    hm.stage([&](platform::Keyboard& keyboard) {
        EXPECT_TRUE(screenContainsRowStartingWith(hm, "hello")) << screenDump(hm);
        EXPECT_EQ(hm.machine().bios().mode(), platform::VideoMode::Text);
        // Inside the shell the register holds the default colour, although app.state.palette still
        // says 33.
        EXPECT_EQ(hm.paletteRegister(2), defaultPalette[2]);
        keyboard.pushText("exit\r");
    });
    shellToDos(app);
    EXPECT_TRUE(hm.scriptDone());
    // The shell's output must be gone once the frame is drawn again.
    EXPECT_FALSE(screenContainsRowStartingWith(hm, "hello")) << screenDump(hm);
    EXPECT_EQ(hm.textAt(0, 0, 1), "\xC9");
    EXPECT_EQ(hm.textAt(24, 79, 1), "\xBC");
    EXPECT_EQ(hm.textAt(1, 37, 6), "IXORAL");
    // The register is back at 33, and the state it is loaded from came through unchanged.
    EXPECT_EQ(hm.paletteRegister(2), 33);
    EXPECT_EQ(app.state.palette[2], 33);
}

}  // namespace
}  // namespace ixoral
