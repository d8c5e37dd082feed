// The nested shell on a real pseudo-terminal, driven by scripted keys.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontend/headless/headless_machine.h"
#include "platform/shell/nested_shell.h"
#include "support/shell_variable.h"
#include "support/temporary_folder.h"

namespace ixoral::platform {
namespace {

using headless::HeadlessMachine;

// Ends each row with a line break, so a search cannot match text running from one row into the
// next. It also serves as the failure message.
std::string screenText(const HeadlessMachine& hm) {
    std::string all;
    for (int row = 0; row < TextScreen::kRows; ++row) {
        all += hm.textRow(row) + "\n";
    }
    return all;
}

// The row that begins with `text` (output, not the command line that echoes it), or -1.
int rowOf(const HeadlessMachine& hm, const std::string& text) {
    // Goes from the top down, so the first of several matching rows wins.
    for (int row = 0; row < TextScreen::kRows; ++row) {
        if (hm.textRow(row).starts_with(text)) {
            return row;
        }
    }
    return -1;
}

class NestedShell : public ::testing::Test {
  private:
    testing::ShellVariable shell_;
};

// The doubled backslashes reach the shell as single ones, and its printf turns them into escape
// codes. Both commands share one input line, so no prompt comes between their outputs.
TEST_F(NestedShell, ShowsTheOutputInTheTextScreenAndReturnsWhenTheShellExits) {
    HeadlessMachine hm;
    hm.type("echo hello; printf 'x\\033[1;31mRED\\033[0m\\033[7mINV\\033[0m\\a\\n'\r")
        .type("exit\r");
    EXPECT_TRUE(runNestedShell(hm.machine()));
    EXPECT_TRUE(hm.scriptDone());

    const std::string screen = screenText(hm);
    const int helloRow = rowOf(hm, "hello");
    ASSERT_GE(helloRow, 0) << screen;
    // The 5 letters of "hello" and 75 blanks make up the whole row of 80.
    EXPECT_EQ(hm.textAt(helloRow, 5, 75), std::string(75, ' ')) << screen;
    EXPECT_EQ(hm.attributeAt(helloRow, 0), 0x07);
    const int colorRow = rowOf(hm, "xREDINV");
    ASSERT_EQ(colorRow, helloRow + 1) << screen;
    // The x in column 0 comes before any colour code. RED then fills columns 1 to 3 and INV
    // columns 4 to 6.
    EXPECT_EQ(hm.attributeAt(colorRow, 0), 0x07);
    EXPECT_EQ(hm.attributeAt(colorRow, 1), 0x0C);  // bold red: light red on black
    EXPECT_EQ(hm.attributeAt(colorRow, 4), 0x70);  // inverse: black on light grey
    EXPECT_EQ(hm.beeps(), 1);
    EXPECT_TRUE(hm.machine().keyboard().breakEnabled());
}

// Backspace edits the terminal's line, extended keys arrive as escape sequences, the cursor
// follows the shell's output.
TEST_F(NestedShell, TranslatesKeysAsATerminalDoes) {
    HeadlessMachine hm;
    // The shell's read takes the following line as data, so the translated keys end up in x
    // instead of being run as a command.
    hm.type("read x\r")
        .type("ab\bc")
        .key(scan::kUp)
        .key(scan::kF1)
        .key(scan::kDelete)
        .enter()
        .type("printf '%s' \"$x\" | od -An -tx1\r")
        .type("exit\r");
    EXPECT_TRUE(runNestedShell(hm.machine()));
    const std::string screen = screenText(hm);
    // The backspace removes the b, leaving 61 63. Up sends 1b 5b 41, F1 sends 1b 4f 50 and Delete
    // sends 1b 5b 33 7e. These 12 bytes fit on one line of od, which holds 16.
    EXPECT_NE(screen.find("61 63 1b 5b 41 1b 4f 50 1b 5b 33 7e"), std::string::npos) << screen;
}

// Ctrl-C must interrupt cat while the shell lives on to run echo. Status 130 is 128 plus 2, the
// number of SIGINT. A BreakEvent leaving runNestedShell would fail the test, and breaks must be on
// again afterwards.
TEST_F(NestedShell, CtrlCReachesTheProgramInTheShell) {
    HeadlessMachine hm;
    hm.type("cat\r").ctrlC().type("echo status $?\r").type("exit\r");
    EXPECT_TRUE(runNestedShell(hm.machine()));
    EXPECT_GE(rowOf(hm, "status 130"), 0) << screenText(hm);
    EXPECT_TRUE(hm.machine().keyboard().breakEnabled());
}

TEST_F(NestedShell, CursorFollowsTheShell) {
    HeadlessMachine hm;
    // -1 is no valid position, so the checks fail if the stage never runs.
    int row = -1;
    int column = -1;
    // Without a prompt, the cursor stands after the text written at the top left.
    hm.type("PS1=''; printf '\\033[H\\033[2J\\033[3;5Habc'\r").stage([&](Keyboard& keyboard) {
        // The cursor is recorded while the shell is still running; the stage itself types exit, so
        // the shell cannot end before that.
        row = hm.machine().text().cursorRow;
        column = hm.machine().text().cursorColumn;
        keyboard.pushText("exit\r");
    });
    EXPECT_TRUE(runNestedShell(hm.machine()));
    EXPECT_EQ(hm.textAt(2, 4, 3), "abc") << screenText(hm);
    // The escape code counts from 1, so 3;5 is row 2, column 4 here. Three letters later the
    // cursor is in column 7.
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 7);
}

TEST_F(NestedShell, EndsTheShellAndPassesOnAnExceptionFromTheHost) {
    HeadlessMachine hm;
    hm.type("echo started\r");  // and then the script runs out with the shell still running
    EXPECT_THROW(runNestedShell(hm.machine()), headless::InputExhausted);
    // The output shown before the exception stays on the screen.
    EXPECT_GE(rowOf(hm, "started"), 0);
    EXPECT_TRUE(hm.machine().keyboard().breakEnabled());
}

TEST_F(NestedShell, FallsBackToBinShWhenShellIsUnsetEmptyOrNotExecutable) {
    const testing::TemporaryFolder folder("ixoral-shell");
    const std::filesystem::path& dir = folder.path();
    const auto script = dir / "not-executable";
    std::ofstream(script) << "#!/bin/sh\n";
    ::chmod(script.c_str(), 0644);

    // In turn: an empty value, a file without execute permission, a directory and a path that does
    // not exist.
    for (const char* value : {"", script.c_str(), dir.c_str(), "/nonexistent/shell"}) {
        ::setenv("SHELL", value, 1);
        EXPECT_EQ(nestedShellProgram(), "/bin/sh") << value;
    }
    ::unsetenv("SHELL");
    EXPECT_EQ(nestedShellProgram(), "/bin/sh");
    ::setenv("SHELL", "/bin/sh", 1);

    ::setenv("SHELL", script.c_str(), 1);
    // Beyond the chosen name, a whole session must work while SHELL still names the file that
    // cannot be executed.
    HeadlessMachine hm;
    hm.type("echo fallback\r").type("exit\r");
    EXPECT_TRUE(runNestedShell(hm.machine()));
    EXPECT_GE(rowOf(hm, "fallback"), 0) << screenText(hm);
}

TEST_F(NestedShell, AProgramThatCannotBeExecutedChangesNothing) {
    HeadlessMachine hm;
    hm.machine().bios().writeString(3, 4, 0x1E, "menu");
    hm.machine().bios().setCursor(7, 9);
    // A copy, not a reference, so it keeps the cells as they were before the failed start.
    const TextScreen before = hm.machine().text();
    EXPECT_FALSE(runShellProgram(hm.machine(), "/nonexistent/shell"));
    EXPECT_EQ(hm.machine().text().cells, before.cells);
    EXPECT_EQ(hm.machine().text().cursorRow, 7);
    EXPECT_EQ(hm.machine().text().cursorColumn, 9);
    EXPECT_TRUE(hm.machine().keyboard().breakEnabled());
}

}  // namespace
}  // namespace ixoral::platform
