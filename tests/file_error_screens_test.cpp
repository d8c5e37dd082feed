// The write and read error screens: the message, the wait for Enter, and their menu.
#include <gtest/gtest.h>

#include <string>

#include "frontend/headless/headless_machine.h"
#include "platform/host/events.h"
#include "program/program.h"
#include "program_run.h"
#include "ui/file_error_screens.h"
#include "ui/text_ui.h"

namespace ixoral {
namespace {

using headless::HeadlessMachine;
using platform::scan::kDown;
using testing::screenDump;

// The member order matters: `app` is built on the machine inside `hm`, so `hm` has to be declared
// first and is destroyed last.
class FileErrorScreens : public ::testing::Test {
  protected:
    FileErrorScreens() { initVideo(app); }
    HeadlessMachine hm;
    App app{hm.machine()};
};

TEST_F(FileErrorScreens, MessageBeepsAndWaitsForEnterBeforeTheMenu) {
    // None of these three keys is Enter, so the wait swallows them all, runs out of input and
    // throws, which leaves the message on the screen to be examined.
    hm.type("x\x1b").key(kDown);
    EXPECT_THROW(writeErrorAction(app, "x.pic"), headless::InputExhausted);
    EXPECT_EQ(hm.beeps(), 1);
    // The message is 27 characters long, so centring gives (80 - 27) / 2 = 26; the cells checked
    // next, 25 and 53, are the blanks on either side of it.
    EXPECT_EQ(hm.textRow(14).substr(26, 27), "Write error on file \"x.pic\"") << screenDump(hm);
    EXPECT_EQ(hm.textAt(14, 25, 1), " ");
    EXPECT_EQ(hm.textAt(14, 53, 1), " ");
    EXPECT_EQ(hm.textAt(23, 27, 26), pressEnterPrompt);
    EXPECT_EQ(hm.textAt(0, 0, 1), "\xC9");

    hm.enter();
    // This runs at the key wait after the Enter that dismisses the message, when the menu is
    // already drawn. The Enter it pushes picks the highlighted first item, which lets the action
    // return.
    hm.stage([&](platform::Keyboard& keyboard) {
        EXPECT_EQ(hm.textAt(6, 31, 18), "WRITE ERROR ACTION") << screenDump(hm);
        EXPECT_EQ(hm.textAt(9, 22, 21), " Return to last menu ");
        EXPECT_EQ(hm.textAt(10, 22, 25), " Temporarily exit to DOS ");
        EXPECT_EQ(hm.textAt(11, 22, 21), " Exit Ixoral program ");
        EXPECT_EQ(hm.attributeAt(9, 22), 0x70);
        EXPECT_EQ(hm.textAt(14, 26, 27), std::string(27, ' '));  // the message is gone
        keyboard.pushByte(platform::kEnter);
    });
    writeErrorAction(app, "x.pic");
    EXPECT_TRUE(hm.scriptDone());
    // The count runs on from the first call, so each call has beeped once.
    EXPECT_EQ(hm.beeps(), 2);
}

TEST_F(FileErrorScreens, ShellLeadsBackToTheSameErrorMenu) {
    hm.enter();                      // the message
    hm.key(kDown).enter().escape();  // the shell item, whose confirmation is cancelled
    hm.stage([&](platform::Keyboard& keyboard) {
        EXPECT_EQ(hm.textAt(6, 32, 17), "READ ERROR ACTION") << screenDump(hm);
        // The highlight is back on the first item, although the shell item below it was the one
        // chosen.
        EXPECT_EQ(hm.attributeAt(9, 22), 0x70);
        EXPECT_EQ(hm.textAt(14, 20, 10), std::string(10, ' '));
        keyboard.pushByte(platform::kEnter);
    });
    readErrorAction(app, "mandelbr.map");
    EXPECT_TRUE(hm.scriptDone());
    // One beep in all: coming back from the shell item redraws the menu without repeating the
    // message.
    EXPECT_EQ(hm.beeps(), 1);
}

TEST_F(FileErrorScreens, LongNamesAreCutToTheLineKeepingTheClosingQuote) {
    struct Case {
        bool write;
        size_t nameLength;
        size_t shownLength;
    };
    // The limit is 79 columns with both quotes: 21 + 57 + 1 for a write and 20 + 58 + 1 for a
    // read, whose lead is one letter shorter.
    for (const Case& c :
         {Case{true, 57, 57}, Case{true, 58, 57}, Case{false, 58, 58}, Case{false, 200, 58}}) {
        HeadlessMachine machine;
        App local(machine.machine());
        initVideo(local);
        const std::string name(c.nameLength, 'n');
        // With no keys queued, the wait for Enter throws while the message is still displayed.
        EXPECT_THROW(c.write ? writeErrorAction(local, name) : readErrorAction(local, name),
                     headless::InputExhausted);
        const std::string lead = c.write ? "Write error on file \"" : "Read error on file \"";
        const std::string expected = lead + std::string(c.shownLength, 'n') + "\"";
        ASSERT_LE(expected.size(), 79u);
        const auto column = static_cast<int>((80 - expected.size()) / 2);
        EXPECT_EQ(machine.textAt(14, column, static_cast<int>(expected.size())), expected)
            << c.nameLength << "\n"
            << screenDump(machine);
    }
}

TEST_F(FileErrorScreens, ExitItemEndsTheProgram) {
    // The first Enter dismisses the message; two steps down then reach the third item.
    hm.enter().key(kDown).key(kDown).enter();
    try {
        writeErrorAction(app, "x.pic");
        ADD_FAILURE() << "the exit item returned";
    } catch (const platform::ProgramExit& exit) {
        EXPECT_EQ(exit.status, 0);
    }
}

}  // namespace
}  // namespace ixoral
