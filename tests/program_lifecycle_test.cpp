// The program as a whole: start-up, the MAIN MENU, the graphics screen item, recovery from breaks
// and device errors, and the exit that gives the user's screen back.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "draw/ega_screen.h"
#include "frontend/headless/headless_machine.h"
#include "model/fractal_kind.h"
#include "platform/host/events.h"
#include "program/program.h"
#include "program_run.h"
#include "program_session.h"
#include "ui/text_ui.h"

namespace ixoral {
namespace {

using headless::HeadlessMachine;
using platform::scan::kDown;
using platform::scan::kUp;
using testing::attributeRun;
using testing::runScript;
using testing::screenDump;

// Keys and checks are queued on a HeadlessMachine, the whole program runs over them, and the
// screen, palette registers, files and state are examined afterwards. Checks queued with stage or
// then run partway through the script, so they see screens that are gone by the end. Start-up
// resets the palette and blanks both pages, so pictures and palette changes are planted from
// inside such callbacks. This table holds the menu texts in screen order: a text's index is the
// number selectItem takes, and the blanks at its ends belong to the highlighted bar.
const std::array<std::string, 8> kMainItems = {
    " Display a previously saved screen ",
    " Explore the Mandelbrot Set ",
    " Plot a Julia Set ",
    " Explore Dragonland ",
    " Plot a self-squared dragon ",
    " Display the graphics screen ",
    " Temporarily exit to DOS ",
    " Exit Ixoral program ",
};

// The MAIN MENU is on the screen, waiting, with the highlight on `selected`.
void expectMainMenu(const HeadlessMachine& hm, int selected = 0) {
    EXPECT_EQ(hm.textAt(6, 36, 9), "MAIN MENU") << screenDump(hm);
    EXPECT_EQ(hm.textAt(7, 36, 9), std::string(9, '\xCD'));
    for (int i = 0; i < 8; ++i) {
        const auto length = static_cast<int>(kMainItems[i].size());
        EXPECT_EQ(hm.textAt(9 + i, 22, length), kMainItems[i]) << screenDump(hm);
        // The run must end exactly where the text ends. " Plot a Julia Set " has 18 characters, so
        // its attribute has to fill columns 22 to 39 and change at column 40. This holds for the
        // plain items too, not just for the highlighted one.
        EXPECT_EQ(attributeRun(hm, 9 + i, 22, i == selected ? 0x70 : 0x07), length) << i;
    }
    EXPECT_EQ(hm.textAt(23, 5, 70), standardHelp);
    // The double-line corners at the top left and bottom right of the 25 by 80 screen show that
    // the frame was drawn to its full size.
    EXPECT_EQ(hm.textAt(0, 0, 1), "\xC9");
    EXPECT_EQ(hm.textAt(24, 79, 1), "\xBC");
    EXPECT_FALSE(hm.machine().text().cursorVisible());
}

// Marks pixels 0..7 of row 0 of the shadow page with colour 1 and says a picture exists.
void putPictureInShadowPage(App& app) {
    // A row of 640 pixels takes 80 bytes in a plane, so this offset is the first byte of the
    // shadow page. Plane 0 carries the colour bit of value 1, and 0xFF sets it for eight pixels.
    app.machine.ega().setPlaneByte(0, static_cast<uint16_t>(kShadowPageRow * 80), 0xFF);
    app.state.fractalType = kind::kMandelbrot;
}

// Counts from the top, so the highlight must be on item 0 when these keys are read. It works on
// other menus that open at their first item, and it only queues the keys: nothing moves until the
// program runs.
void selectItem(HeadlessMachine& hm, int index) {
    for (int i = 0; i < index; ++i) {
        hm.key(kDown);
    }
    hm.enter();
}

TEST(ProgramLifecycle, StartsWithTheMainMenuAndTheStartValues) {
    HeadlessMachine hm;
    App app(hm.machine());
    app.state.maxIterations = 5;  // not touched by start-up
    // The first and last rows of the visible page and of the shadow page, so that blanking which
    // stops short at either end is noticed.
    const std::array<int, 4> rows = {0, 349, kShadowPageRow, kShadowPageRow + 349};
    for (int y : rows) {
        // Byte 79 is the last of its row and bit 0x01 its rightmost pixel, so this sets x = 639.
        // For y = 349 the offset is 349 * 80 + 79 = 27999.
        hm.machine().ega().setPlaneByte(2, static_cast<uint16_t>(y * 80 + 79), 0x01);
    }
    // The result is an optional, so false means that the script ran out while the program still
    // wanted input. An exit with status 0 would hold a value and fail here.
    EXPECT_FALSE(runScript(app));
    expectMainMenu(hm);

    // Comparing the whole record also catches a change to a field that is not named here. The
    // iteration count has to match the 5 planted before the run.
    FractalState expected;
    expected.maxIterations = 5;
    expected.palette = defaultPalette;
    EXPECT_EQ(app.state, expected);
    EXPECT_EQ(app.settings.useFloat, 0);
    EXPECT_EQ(app.settings.colorFn, ColorFn::None);
    EXPECT_EQ(app.settings.cpuIs386, 1);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(hm.paletteRegister(i), defaultPalette[i]) << i;
    }
    // Both pages blanked.
    for (int y : rows) {
        EXPECT_EQ(hm.pixel(639, y), 0) << y;
    }
}

TEST(ProgramLifecycle, MainMenuHighlightWrapsAndIgnoresOtherKeys) {
    HeadlessMachine hm;
    App app(hm.machine());
    // One step up from item 0 must land on item 7.
    hm.key(kUp);
    EXPECT_FALSE(runScript(app));
    expectMainMenu(hm, 7);

    HeadlessMachine hm2;
    App app2(hm2.machine());
    // Up goes from 0 to 7 and Down from 7 back to 0, so both directions wrap. The q, Esc and Right
    // that follow must leave the highlight there.
    hm2.key(kUp).key(kDown).type("q\x1b").key(platform::scan::kRight);
    EXPECT_FALSE(runScript(app2));
    expectMainMenu(hm2, 0);
}

TEST(ProcessorTest, TellsA386FromEarlierPartsAndRestoresTheFlags) {
    struct Case {
        platform::CpuModel model;
        int16_t expected;
    };
    for (const Case& c : {Case{platform::CpuModel::I8086, 0}, Case{platform::CpuModel::I286, 0},
                          Case{platform::CpuModel::I386, 1}}) {
        HeadlessMachine hm(c.model);
        App app(hm.machine());
        // A known flags value, set just before the direct call, lets the check below show that
        // detection leaves the register as it found it.
        hm.machine().cpu().setFlags(0x0246);
        EXPECT_EQ(detectCpu386(app), c.expected);
        EXPECT_EQ(hm.machine().cpu().flags(), 0x0246);
        // The direct call tests the detection alone; this run tests that start-up stores the same
        // answer in the settings.
        EXPECT_FALSE(runScript(app));
        EXPECT_EQ(app.settings.cpuIs386, c.expected);
    }
}

TEST(ProgramLifecycle, GraphicsScreenItemReportsAnEmptyScreenUntilEnter) {
    HeadlessMachine hm;
    App app(hm.machine());
    selectItem(hm, 5);
    // None of these keys may dismiss the message. If one did, the text looked for in the next
    // stage would be gone.
    hm.type("x\x1b ").key(kDown);
    hm.stage([&](platform::Keyboard& keyboard) {
        EXPECT_EQ(hm.textAt(15, 25, 29), "The graphics screen is empty.") << screenDump(hm);
        EXPECT_EQ(hm.textAt(23, 27, 26), pressEnterPrompt);
        // Blanks where the first item and the title stood show that the menu was cleared before
        // the message was written.
        EXPECT_EQ(hm.textAt(9, 22, 20), std::string(20, ' '));
        EXPECT_EQ(hm.textAt(6, 36, 9), std::string(9, ' '));
        keyboard.pushByte(platform::kEnter);
    });
    EXPECT_FALSE(runScript(app));
    expectMainMenu(hm);
    EXPECT_EQ(hm.beeps(), 0);
}

TEST(ProgramLifecycle, GraphicsScreenItemShowsThePictureUntilEsc) {
    HeadlessMachine hm;
    App app(hm.machine());
    // This has to happen inside the run: start-up blanks both pages and sets the default palette,
    // so a picture put in beforehand would be lost.
    hm.stage([&](platform::Keyboard&) {
        putPictureInShadowPage(app);
        app.state.palette[1] = 36;
    });
    selectItem(hm, 5);
    hm.enter().type("a ").key(kDown).key(kUp);
    hm.stage([&](platform::Keyboard& keyboard) {
        EXPECT_EQ(hm.machine().bios().mode(), platform::VideoMode::Graphics);
        EXPECT_EQ(hm.pixel(0, 0), 1);
        EXPECT_EQ(hm.pixel(7, 0), 1);
        // Pixel 8 lies just past the planted byte, so it must keep the background colour.
        EXPECT_EQ(hm.pixel(8, 0), 0);
        EXPECT_EQ(hm.paletteRegister(1), 36);
        keyboard.pushByte(platform::kEscape);  // to the DISPLAY menu
    });
    selectItem(hm, 9);  // its " Main Menu "
    EXPECT_FALSE(runScript(app));
    EXPECT_EQ(hm.machine().bios().mode(), platform::VideoMode::Text);
    expectMainMenu(hm);
}

// Ctrl-C at a prompt and at a moved highlight: a fresh MAIN MENU, every record and the shadow
// page as they were.
TEST(ProgramLifecycle, BreakReturnsToAFreshMainMenuKeepingTheState) {
    HeadlessMachine hm;
    App app(hm.machine());
    hm.stage([&](platform::Keyboard&) {
        putPictureInShadowPage(app);
        app.state.maxIterations = 321;
        app.state.palette[3] = 44;
        app.settings.useFloat = 1;
    });
    selectItem(hm, 6);  // the DOS shell's confirmation
    hm.ctrlC();
    // The second break comes with the highlight on item 2. The check that follows expects item 0,
    // which tells a fresh menu from one that was merely resumed.
    hm.key(kDown).key(kDown).ctrlC();
    hm.stage([&](platform::Keyboard&) {
        expectMainMenu(hm, 0);
        EXPECT_EQ(app.state.fractalType, kind::kMandelbrot);
        EXPECT_EQ(app.state.maxIterations, 321);
        EXPECT_EQ(app.state.palette[3], 44);
        EXPECT_EQ(app.settings.useFloat, 1);
    });
    selectItem(hm, 5);
    EXPECT_FALSE(runScript(app));
    // The planted pixel reaches the visible page only by way of the shadow page, so this shows
    // that the shadow page outlived both breaks.
    EXPECT_EQ(hm.pixel(0, 0), 1);
    EXPECT_EQ(hm.paletteRegister(3), 44);
    EXPECT_EQ(hm.beeps(), 0);
}

TEST(ProgramLifecycle, DeviceErrorShowsItsScreenThenTheMainMenuWithThePictureKept) {
    HeadlessMachine hm;
    App app(hm.machine());
    bool fault = false;
    hm.onPump = [&](HeadlessMachine&) {
        if (fault) {
            // Cleared before the throw so that the error strikes once. Otherwise the pumps made
            // while the error screen waits for Enter would throw again.
            fault = false;
            throw platform::DeviceErrorEvent{5};
        }
    };
    hm.stage([&](platform::Keyboard&) {
        putPictureInShadowPage(app);
        fault = true;  // as if a file operation of the next action met the error
    });
    hm.type("x");
    hm.stage([&](platform::Keyboard& keyboard) {
        EXPECT_EQ(hm.beeps(), 1);
        EXPECT_EQ(hm.textAt(12, 15, 50), "Device Error - when you have corrected the problem");
        EXPECT_EQ(hm.textAt(13, 15, 52), "(open drive door, no disk in drive, etc.), press the");
        EXPECT_EQ(hm.textAt(14, 15, 51), "Enter key to return to the Main Menu.  The graphics");
        EXPECT_EQ(hm.textAt(15, 15, 23), "screen is still intact.");
        EXPECT_EQ(hm.textAt(23, 27, 26), pressEnterPrompt);
        EXPECT_EQ(hm.textAt(0, 0, 1), "\xC9");
        EXPECT_EQ(hm.textAt(6, 36, 9), std::string(9, ' '));
        keyboard.pushByte(platform::kEnter);
    });
    hm.stage([&](platform::Keyboard&) { expectMainMenu(hm); });
    selectItem(hm, 5);
    EXPECT_FALSE(runScript(app));
    EXPECT_EQ(hm.pixel(0, 0), 1);
    EXPECT_EQ(hm.beeps(), 1);
}

// A device error in the middle of saving a picture: the Device Error screen, then the MAIN MENU,
// whose graphics screen item still shows the picture.
class DeviceErrorDuringSave : public testing::ProgramSession {
  protected:
    // A Mandelbrot picture of typed coordinates, integer arithmetic, 12 iterations, method 1,
    // on the screen when it is done.
    void typedMandelbrot() {
        // The answers must keep the order in which the program asks for them; a question added or
        // moved shifts the meaning of the keys after it. The program is left showing the picture,
        // so callers send Esc before using the DISPLAY menu.
        choose(1).choose(1);
        line("-2.25").line("1.25").line("2.5");
        hm.type("y");
        choose(0);
        line("12");
        choose(0);
    }
};

TEST_F(DeviceErrorDuringSave, LeavesThePictureIntact) {
    std::vector<int> picture;
    // Collects the visible page row by row, with pixel (x, y) at index y * 640 + x, so that two
    // pictures can be compared with a single ==.
    const auto visiblePixels = [&] {
        std::vector<int> all;
        for (int y = 0; y < 350; ++y) {
            for (int x = 0; x < 640; ++x) {
                all.push_back(hm.pixel(x, y));
            }
        }
        return all;
    };
    typedMandelbrot();
    then([&] { picture = visiblePixels(); });
    hm.escape();
    then([&] {
        // Only writes fail, and 0 lets the other operations through, so the file can be opened and
        // the error arrives once saving is under way.
        hm.machine().files().setFaultHook([](platform::FileOp op, std::string_view, uint64_t) {
            return op == platform::FileOp::Write ? EIO : 0;
        });
    });
    choose(0);  // save
    line("a.kxt");
    then([&] {
        EXPECT_EQ(hm.textAt(12, 15, 12), "Device Error") << screen();
        EXPECT_EQ(hm.beeps(), 1);
        // Taken away before Enter so that the rest of the run meets no further write errors.
        hm.machine().files().setFaultHook(nullptr);
    });
    hm.enter();
    then([&] { expectMainMenu(hm); });
    choose(5);
    ASSERT_TRUE(run());
    EXPECT_EQ(hm.machine().bios().mode(), platform::VideoMode::Graphics);
    // The picture is filled in by a callback, so a wrong size means that it was never taken. The
    // last check below rules out a match between two blank screens.
    ASSERT_EQ(picture.size(), 640u * 350u);
    EXPECT_EQ(visiblePixels(), picture);
    EXPECT_NE(picture, std::vector<int>(picture.size(), 0));
}

// A read-only medium: saving under a new name and over an existing one after the overwrite
// question both lead to the Device Error screen.
TEST_F(DeviceErrorDuringSave, ReadOnlyMediumGivesTheDeviceErrorScreenForNewAndOldNames) {
    {
        // The inner block closes the stream, which puts the bytes in the file before the program
        // runs.
        std::ofstream old(directory() / "old.kxt", std::ios::binary);
        old << "old bytes";
    }
    typedMandelbrot();
    hm.escape();
    then([&] {
        hm.machine().files().setFaultHook([](platform::FileOp op, std::string_view, uint64_t) {
            // The condition groups as (Open or Access) ? EROFS : 0. The hook stays in force for
            // both saves, and the overwrite question is still expected for the existing file.
            return op == platform::FileOp::Open || op == platform::FileOp::Access ? EROFS : 0;
        });
    });
    choose(0);  // save
    line("new.kxt");
    then([&] { EXPECT_EQ(hm.textAt(12, 15, 12), "Device Error") << screen(); });
    hm.enter();
    // The error screen leads to the MAIN MENU, which has no save item, so the way to a second save
    // is through the picture and its DISPLAY menu.
    choose(5);  // the picture again, then its DISPLAY menu
    hm.escape();
    choose(0);
    line("old.kxt");
    then([&] {
        EXPECT_EQ(hm.textAt(15, 19, 41), "The file \"old.kxt\" exists - overwrite it?") << screen();
    });
    hm.type("y");
    then([&] { EXPECT_EQ(hm.textAt(12, 15, 12), "Device Error") << screen(); });
    hm.enter();
    then([&] { expectMainMenu(hm); });
    ASSERT_TRUE(run());
    // One beep for each of the two error screens; the overwrite question adds none.
    EXPECT_EQ(hm.beeps(), 2);
    EXPECT_FALSE(exists("new.kxt"));
    // Agreeing to overwrite must not cost the old contents when the save then fails.
    EXPECT_EQ(file("old.kxt"), std::vector<uint8_t>({'o', 'l', 'd', ' ', 'b', 'y', 't', 'e', 's'}));
}

TEST(ProgramLifecycle, BreakAtTheDeviceErrorScreenLeadsToTheMainMenu) {
    HeadlessMachine hm;
    App app(hm.machine());
    bool fault = false;
    hm.onPump = [&](HeadlessMachine&) {
        if (fault) {
            fault = false;
            throw platform::DeviceErrorEvent{28};
        }
    };
    hm.stage([&](platform::Keyboard&) { fault = true; });
    // The break takes the place of the Enter that the error screen asks for. The single beep
    // checked at the end is the sign that this screen did come up.
    hm.ctrlC();
    EXPECT_FALSE(runScript(app));
    expectMainMenu(hm);
    EXPECT_EQ(hm.beeps(), 1);
}

TEST(ProgramLifecycle, ExitGivesBackTheUsersScreenAndCursor) {
    HeadlessMachine hm;
    App app(hm.machine());
    auto& text = hm.machine().text();
    for (size_t i = 0; i < text.cells.size(); ++i) {
        // The cells run 3, 10, 17 and so on, wrapping at 256. As 7 is odd, the values repeat only
        // after 256 cells, so a restored screen shifted by a few cells would not match.
        text.cells[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    text.cursorRow = 17;
    text.cursorColumn = 42;
    // A copy, not a reference like text, because the program overwrites the cells while it runs.
    const auto userScreen = text.cells;

    hm.stage([&](platform::Keyboard& keyboard) {
        // Moves the palette away from the default, so that the register check at the end passes
        // only if the exit sets the default again.
        app.state.palette = {63, 62, 61, 60, 59, 58, 57, 56, 7, 20, 5, 4, 3, 2, 1, 0};
        // Up from the first item wraps to the last, the exit item, and Enter takes it.
        keyboard.pushExtended(kUp);
        keyboard.pushByte(platform::kEnter);
    });
    // Here the program really ends, so the optional must hold 0; a script that ran out would give
    // an empty one and fail.
    EXPECT_EQ(runScript(app), 0);
    EXPECT_EQ(text.cells, userScreen);
    EXPECT_EQ(text.cursorRow, 17);
    EXPECT_EQ(text.cursorColumn, 42);
    EXPECT_EQ(hm.machine().bios().mode(), platform::VideoMode::Text);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(hm.paletteRegister(i), defaultPalette[i]) << i;
    }
}

}  // namespace
}  // namespace ixoral
