// The DISPLAY menu and the saved-screen viewer, driven from the MAIN MENU.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "model/fractal_kind.h"
#include "program_session.h"

namespace ixoral {
namespace {

using testing::ProgramSession;
using testing::referencePicture;

// Positions in the MAIN MENU, counted from 0. Item 0 leads to the saved-screen viewer and 3 to
// Dragonland, which the tests below pass as plain numbers. Inserting a menu item shifts them all.
constexpr int kMandelbrotItem = 1;
constexpr int kJuliaItem = 2;

// A test first queues its whole script (choose, line, key and type add input, then adds a check at
// that point of the script) and run() plays it. Whatever a then lambda reads or fills is therefore
// settled only once run() has reached it, and the locals it captures by reference must outlive
// run().
class DisplayMenu : public ProgramSession {
  protected:
    // A cheap Mandelbrot picture of the overview region, typed in, coloured by method 1.
    void mandelbrotPicture(int numericItem = 0) {
        // The answers must follow the order of the dialogs exactly, since a missing or extra one
        // shifts every later key to the wrong question. The finished picture is left on the
        // screen, so callers send Esc themselves to reach the DISPLAY menu.
        choose(kMandelbrotItem).choose(1);
        line("-2.25").line("1.25").line("2.5");
        hm.type("y");
        choose(numericItem);
        line("12");
        choose(0);
    }
    void juliaPicture() {
        // Unlike the Mandelbrot script this types only the two parts of the parameter and no
        // region, so the set is drawn in its full view.
        choose(kJuliaItem).choose(1);
        line("-0.75").line("0.1");
        hm.type("y");
        choose(1);
        line("12");
        choose(0);
    }
    // Menu items stand one to a row from row 9, so item(8) reads row 17. All 45 columns are
    // compared, so leftovers of a longer, older text in the same row would show up as a
    // difference.
    std::string item(int index) const { return hm.textAt(9 + index, 22, 45); }
    static std::string padded(std::string_view text) {
        std::string s(text);
        s.resize(45, ' ');
        return s;
    }
    // The visible page, or the shadow page from `firstRow` 460.
    std::vector<int> pixels(int firstRow = 0) const {
        // Row by row, 640 * 350 = 224000 values, so the pixel at (x, y) is element y * 640 + x.
        // The mirror test fills its own copy in the same layout.
        std::vector<int> all;
        for (int y = 0; y < 350; ++y) {
            for (int x = 0; x < 640; ++x) {
                all.push_back(hm.pixel(x, firstRow + y));
            }
        }
        return all;
    }
    std::vector<int> shadowPixels() const { return pixels(460); }
};

TEST_F(DisplayMenu, MandelbrotPictureHasTwelveItemsWithTheCursorItemAt8) {
    mandelbrotPicture();
    hm.escape();
    ASSERT_TRUE(run());
    EXPECT_EQ(item(7), padded(" Zoom in with box "));
    EXPECT_EQ(item(8), padded(" Get Julia set coordinates with cursor "));
    EXPECT_EQ(item(9), padded(" Main Menu "));
    EXPECT_EQ(item(11), padded(" Exit Ixoral program "));
    // A blank row after the last item proves the count: items 0 to 11 are there and 12 is not.
    EXPECT_EQ(item(12), std::string(45, ' '));
}

TEST_F(DisplayMenu, JuliaPictureHasElevenItemsWithMainMenuAt8) {
    juliaPicture();
    hm.escape();
    ASSERT_TRUE(run());
    EXPECT_EQ(item(7), padded(" Zoom in with box "));
    EXPECT_EQ(item(8), padded(" Main Menu "));
    EXPECT_EQ(item(10), padded(" Exit Ixoral program "));
    EXPECT_EQ(item(11), std::string(45, ' '));
}

TEST_F(DisplayMenu, MirrorMakesTheMirrorImageAndLeavesTenItems) {
    mandelbrotPicture();
    hm.escape();
    // The picture as computed (the shadow page holds it while the menu shows).
    std::vector<int> before(640 * 350);
    // Queued between leaving the picture and opening the mirror menu. Taken any later, the copy
    // would already hold the mirrored picture and the comparison below would prove nothing.
    then([&] {
        for (int y = 0; y < 350; ++y) {
            for (int x = 0; x < 640; ++x) {
                before[y * 640 + x] = hm.pixel(x, 460 + y);
            }
        }
    });
    choose("Create mirror images").choose("Mirror left on right");
    hm.escape();
    // An ASSERT that fails in here leaves only this lambda; the rest of the script still plays.
    then([&] {
        for (int y = 0; y < 350; y += 3) {
            for (int x = 0; x < 640; x += 3) {
                // The left half is the source and stays as it was, while the right half reads it
                // backwards: x = 320 takes column 319 and x = 639 takes column 0.
                const int source = x <= 319 ? x : 639 - x;
                ASSERT_EQ(hm.pixel(x, 460 + y), before[y * 640 + source]) << x << "," << y;
            }
        }
        EXPECT_EQ(app.state.fractalType, kind::kMirrored);
        // A mirrored picture offers neither the zoom nor the cursor item, so Main Menu moves up to
        // 7 and the list ends after item 9.
        EXPECT_EQ(item(6), padded(" Redisplay graphics screen "));
        EXPECT_EQ(item(7), padded(" Main Menu "));
        EXPECT_EQ(item(10), std::string(45, ' '));
    });
    choose("Complete graphics screen");
    ASSERT_TRUE(run());
    EXPECT_EQ(hm.textAt(15, 30, 19), "Display is complete");
}

TEST_F(DisplayMenu, EditedColorsSurviveLeavingTheMenuAndAreSaved) {
    mandelbrotPicture();
    hm.escape();
    choose("Change colors on graphics screen");
    hm.key(platform::scan::kLeft).type("+").enter().escape();  // register 14: 62 -> 63
    choose("Main Menu");
    choose("Display the graphics screen");
    // Looks at the live register after the way through the MAIN MENU and back, before the save;
    // the bytes at the end then show that the same value reached the file.
    then([&] { EXPECT_EQ(hm.paletteRegister(14), 63); });
    hm.escape();
    choose(0);
    line("colours.kxt");
    hm.enter();
    ASSERT_TRUE(run());
    const auto bytes = file("colours.kxt");
    // An ASSERT rather than an EXPECT, because the lines below index into the bytes and would read
    // past the end of a short or empty file.
    ASSERT_GT(bytes.size(), 129u);
    // The palette starts at byte 69 with two bytes a register, so register 14 is at 69 + 28 = 97.
    // Register 1, at 71, shows that an unedited colour is stored unchanged.
    EXPECT_EQ(bytes[69 + 2 * 14], 63);
    EXPECT_EQ(bytes[69 + 2 * 1], 1);
}

TEST_F(DisplayMenu, AnimationWithMethod3ChangesOnlyRegisters1To3) {
    // The overview map is coloured by method 3.
    {
        const auto map = referencePicture("mandel_map_float.kxt");
        std::FILE* out = std::fopen("map.kxt", "wb");
        std::fwrite(map.data(), 1, map.size(), out);
        std::fclose(out);
    }
    int frames = 0;
    bool othersChanged = false;
    // Only the animation's delay loop tests for keys here: one test a frame at full speed.
    hm.onKeyTest = [&](headless::HeadlessMachine& m) {
        for (int k = 0; k < 16; ++k) {
            // Registers 1 to 3 may differ from the stored palette while the colours move; 0 and 4
            // to 15 have to match it at every test.
            if ((k == 0 || k > 3) && m.paletteRegister(k) != app.state.palette[k]) {
                othersChanged = true;
            }
        }
        // Esc is pushed from inside the tenth test, so the animation ends by itself at a known
        // frame. The count of exactly 10 below also shows that no key test follows.
        if (++frames == 10) {
            m.machine().keyboard().pushByte(platform::kEscape);
        }
    };
    choose(0).choose(0);
    line("map.kxt");
    hm.escape();
    choose("Animate colors on graphics screen");
    hm.enter();
    ASSERT_TRUE(run());  // the animation, then the wait for Esc
    // The hook captures locals of this test by reference, while the machine belongs to the fixture
    // and outlives them.
    hm.onKeyTest = nullptr;
    EXPECT_EQ(frames, 10);
    EXPECT_FALSE(othersChanged);
    // Once the animation has ended, the three moving registers must be back at the stored palette
    // too.
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(hm.paletteRegister(k), app.state.palette[k]) << k;
    }
}

TEST_F(DisplayMenu, SaveCancelsOnAnEmptyNameAndAsksBeforeOverwriting) {
    mandelbrotPicture();
    hm.escape();
    choose(0);
    line("");  // cancels
    then([&] { EXPECT_EQ(hm.textAt(6, 37, 7), "DISPLAY"); });

    {
        std::FILE* out = std::fopen("old.kxt", "wb");
        std::fputs("old bytes", out);
        // Closed before the script runs, so that the bytes are on disk when the program finds the
        // name taken.
        std::fclose(out);
    }
    choose(0);
    line("old.kxt");
    then([&] {
        // 41 characters, centred: (80 - 41) / 2 = 19, the column read below.
        const std::string question = "The file \"old.kxt\" exists - overwrite it?";
        EXPECT_EQ(hm.textAt(15, 19, 41), question) << screen();
    });
    hm.type("n");
    then([&] {
        // Refusing must leave the old file byte for byte, not merely keep a file of that name.
        EXPECT_EQ(file("old.kxt"),
                  std::vector<uint8_t>({'o', 'l', 'd', ' ', 'b', 'y', 't', 'e', 's'}));
    });

    choose(0);
    line("old.kxt");
    // A capital Y counts as yes here.
    hm.type("Y");
    ASSERT_TRUE(run());
    const std::string done = "File \"old.kxt\" successfully overwritten.";
    EXPECT_EQ(
        hm.textAt(14, (80 - static_cast<int>(done.size())) / 2, static_cast<int>(done.size())),
        done);
    EXPECT_EQ(file("old.kxt").size() > 129, true);
    EXPECT_EQ(file("old.kxt")[0], 'K');
}

// A name that is not written gets the write error screen, with a line that says why: what the
// name leads to, before any question, or the step that failed and the system's reason.
TEST_F(DisplayMenu, SaveThatFailsIsAWriteErrorThatSaysWhy) {
    // The two links point at each other, so following either name never arrives at a file.
    std::filesystem::create_symlink("b.kxt", "a.kxt");
    std::filesystem::create_symlink("a.kxt", "b.kxt");
    ASSERT_EQ(::mkfifo("p.kxt", 0600), 0);
    std::filesystem::create_symlink("/dev/null", "dev");
    std::filesystem::create_directory("full");
    std::filesystem::create_directory("locked");
    // A full disk in full/, and a folder that refuses new files (as it would refuse anybody
    // but root) in locked/.
    hm.machine().files().setFaultHook([](platform::FileOp op, std::string_view path, uint64_t) {
        if (op == platform::FileOp::Write && path.starts_with("full/")) {
            return ENOSPC;
        }
        // Compared with the folder's own path, slash included, not with the file name in it: the
        // refusal expected for locked/x.kxt comes about only when saving opens "locked/" itself.
        return op == platform::FileOp::Open && path == "locked/" ? EACCES : 0;
    });
    struct Case {
        const char* name;
        const char* reason;
    };
    const Case cases[] = {
        {"a.kxt", "It is a loop of symbolic links, not a file: nothing was written."},
        {"p.kxt", "It is a FIFO, not a file: nothing was written."},
        {"dev", "It is a device, not a file: nothing was written."},
        {"missing/x.kxt", "Opening the file for writing failed: No such file or directory."},
        {"full/x.kxt", "Writing failed: No space left on device."},
        {"locked/x.kxt", "Opening the file for writing failed: Permission denied."},
    };
    mandelbrotPicture();
    hm.escape();
    // Every round starts and ends in the DISPLAY menu, so the cases run one after another in a
    // single session and a failed save is also shown not to disturb the next.
    for (const Case& c : cases) {
        choose(0);
        line(c.name);
        then([&] {
            const std::string message = std::string("Write error on file \"") + c.name + "\"";
            const std::string reason = c.reason;
            EXPECT_EQ(hm.textAt(14, (80 - static_cast<int>(message.size())) / 2,
                                static_cast<int>(message.size())),
                      message)
                << screen();
            // Inside the frame: the reason centred.
            std::string inside(78, ' ');
            // The string starts at screen column 1, hence the - 1. The 40 characters of "Writing
            // failed: No space left on device." belong at column (80 - 40) / 2 = 20, which is
            // index 19 here.
            inside.replace((80 - reason.size()) / 2 - 1, reason.size(), reason);
            EXPECT_EQ(hm.textAt(16, 1, 78), inside) << screen();
        });
        hm.enter();
        choose(0);  // " Return to last menu "
    }
    ASSERT_TRUE(run());
    // The names that were refused must still be what they were, with no regular file put in their
    // place.
    EXPECT_TRUE(std::filesystem::is_symlink("a.kxt"));
    EXPECT_EQ(std::filesystem::read_symlink("a.kxt"), "b.kxt");
    EXPECT_TRUE(std::filesystem::is_fifo("p.kxt"));
    // Nothing may be left behind in either folder, not even a partly written file.
    EXPECT_TRUE(std::filesystem::is_empty("full"));
    EXPECT_TRUE(std::filesystem::is_empty("locked"));
    EXPECT_EQ(hm.textAt(6, 37, 7), "DISPLAY");
}

TEST_F(DisplayMenu, InterruptedPictureSavedLoadedAndCompletedEqualsOneGo) {
    // The whole picture in one go.
    mandelbrotPicture();
    hm.escape();
    choose(0);
    line("whole.kxt");
    hm.enter();
    // Item 9 is Main Menu on a Mandelbrot picture.
    choose(9);  // back to the MAIN MENU
    // The same picture, interrupted with Esc read after row 40.
    bool armed = false;
    // Counts only once armed, so the first picture and the menus before the second one add
    // nothing. There is one test after each row: the 41st follows row 40, as rows count from 0.
    uint64_t rowTests = 0;
    hm.onKeyTest = [&](headless::HeadlessMachine& m) {
        if (armed && ++rowTests == 41) {
            m.machine().keyboard().pushByte(platform::kEscape);
        }
    };
    choose(kMandelbrotItem).choose(1);
    line("-2.25").line("1.25").line("2.5");
    hm.type("y");
    choose(0);
    line("12");
    // Arming has to happen right at the last answer before the render. The stage therefore
    // supplies the Enter for the colouring itself, in place of the choose(0) of the other scripts.
    hm.stage([&](platform::Keyboard& keyboard) {
        armed = true;  // method 1, then the render
        keyboard.pushByte(platform::kEnter);
    });
    choose(0);
    line("part.kxt");
    hm.enter();
    choose(9);
    // Loaded again and completed.
    choose(0).choose(0);
    line("part.kxt");
    hm.escape();
    choose("Complete graphics screen");
    // Completing asks for the numeric type again.
    choose("Integer");
    hm.escape();
    choose(0);
    line("done.kxt");
    hm.enter();
    ASSERT_TRUE(run());
    hm.onKeyTest = nullptr;
    // Rows 0 to 40 are done, so 41 is the next one to compute. This also proves that the picture
    // really was interrupted; otherwise the comparison below would hold trivially.
    ASSERT_EQ(file("part.kxt")[65], 41);  // resumeRow
    // Whole files are compared, header included, so the record of the completed picture must match
    // as well as its pixels.
    EXPECT_TRUE(file("done.kxt") == file("whole.kxt"));
}

TEST_F(DisplayMenu, LoadedJuliaPictureOffersZoomButNoCursorItem) {
    {
        const auto bytes = referencePicture("julia_float.kxt");
        std::FILE* out = std::fopen("julia.kxt", "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    choose(0).choose(0);
    line("julia.kxt");
    hm.escape();
    ASSERT_TRUE(run());
    EXPECT_EQ(item(7), padded(" Zoom in with box "));
    EXPECT_EQ(item(8), padded(" Main Menu "));
    // The picture's colour code does not tell integer from floating point (code 3 stands for both
    // InteriorInt and InteriorFloat), so the routine follows the numeric type in force, whatever
    // computed the picture.
    EXPECT_EQ(app.settings.colorFn, ColorFn::InteriorInt);  // integer was in force at start-up
}

TEST_F(DisplayMenu, ViewerReportsMissingFilesWithTheNameCentred) {
    choose(0).choose(0);
    line("");
    ASSERT_TRUE(run());
    const std::string empty = "The file \"\" was not found or could not be opened.";
    EXPECT_EQ(
        hm.textAt(12, (80 - static_cast<int>(empty.size())) / 2, static_cast<int>(empty.size())),
        empty);
    hm.enter();
    choose(0);
    line("missing.kxtx");  // 12 characters
    ASSERT_TRUE(run());
    const std::string message = "The file \"missing.kxtx\" was not found or could not be opened.";
    // 61 characters put the message at (80 - 61) / 2 = 9. The odd length checks that the half
    // column is rounded down.
    ASSERT_EQ(message.size(), 61u);
    EXPECT_EQ(hm.textAt(12, 9, 61), message);
    // At least one beep for each of the two reports.
    EXPECT_GE(hm.beeps(), 2);
}

TEST_F(DisplayMenu, ViewerReportsAFileThatIsNotAScreenFile) {
    {
        std::FILE* out = std::fopen("text.txt", "wb");
        std::fputs("hello", out);
        std::fclose(out);
    }
    choose(0).choose(0);
    line("text.txt");
    ASSERT_TRUE(run());
    const std::string first = "Error in reading file header - \"text.txt\" may";
    // The 45 characters of the first line start at column 17. The second line begins in that same
    // column instead of being centred by itself.
    const int column = (80 - static_cast<int>(first.size())) / 2;
    EXPECT_EQ(hm.textAt(12, column, static_cast<int>(first.size())), first);
    EXPECT_EQ(hm.textAt(13, column, 31), "be other than an Ixoral screen.");
}

TEST_F(DisplayMenu, ZoomOnAJuliaPictureAsksItsColoringAndStartsWithTheDefaultPalette) {
    juliaPicture();
    hm.escape();
    choose("Change colors on graphics screen");
    hm.key(platform::scan::kLeft).type("+").enter().escape();  // register 14: 62 -> 63
    FractalState before;
    // Taken after the colour edit and before the zoom, as the zoom overwrites the region that the
    // expected values are worked out from.
    then([&] { before = app.state; });
    choose("Zoom in with box");
    hm.escape();  // the start box at once
    choose("Integer");
    line("12");
    then([&] { EXPECT_EQ(hm.textAt(6, 22, 36), "SELECT COLORING METHOD FOR JULIA SET"); });
    choose("Binary Decomposition");
    hm.escape();  // the finished picture
    ASSERT_TRUE(run());
    EXPECT_EQ(hm.textAt(6, 37, 7), "DISPLAY");
    const FractalState& s = app.state;
    EXPECT_EQ(s.fractalType, kind::kJulia);
    // The start box has its left edge at column 293 and its top at row 160, and is 30 of the 350
    // rows high. The imaginary part falls as rows go down, hence the minus.
    EXPECT_EQ(s.realStart, before.realStart + 293 * before.realStep);
    EXPECT_EQ(s.imagStart, before.imagStart - 160 * before.imagStep);
    // Doubles are compared exactly, so the order of the operations matters: a rearranged formula
    // could differ in the last bit.
    EXPECT_EQ(s.imagSide, 30 / 350.0 * before.imagSide);
    EXPECT_EQ(s.customRegion, 1);
    EXPECT_EQ(s.resumeRow, 0);
    EXPECT_EQ(s.colorMethod, 4);
    EXPECT_EQ(app.settings.colorFn, ColorFn::BinaryInt);
    EXPECT_EQ(app.settings.juliaKernel, Kernel::JuliaBinary32);
    // The edited 63 is gone from the record and from the register alike.
    EXPECT_EQ(s.palette[14], 62);
    EXPECT_EQ(hm.paletteRegister(14), 62);
}

TEST_F(DisplayMenu, MainMenuInADialogAfterTheZoomKeepsTheNewRegionAndTheOldPicture) {
    mandelbrotPicture();
    hm.escape();
    FractalState before;
    then([&] { before = app.state; });
    choose("Zoom in with box");
    hm.escape();          // the start box at once
    choose("Main Menu");  // of the numeric type dialog
    ASSERT_TRUE(run());
    EXPECT_EQ(hm.textAt(6, 36, 9), "MAIN MENU");
    // The new region is stored as soon as the box is accepted, before the dialogs; the fields
    // checked after it keep the old picture's values when those dialogs are left.
    EXPECT_EQ(app.state.realStart, before.realStart + 293 * before.realStep);
    EXPECT_EQ(app.state.imagSide, 30 / 350.0 * before.imagSide);
    EXPECT_EQ(app.state.customRegion, before.customRegion);
    EXPECT_EQ(app.state.resumeRow, before.resumeRow);
    EXPECT_EQ(app.state.maxIterations, before.maxIterations);
}

TEST_F(DisplayMenu, CursorOnAMandelbrotPictureThenMainMenuInTheJuliaColoringLeavesAJuliaSet) {
    mandelbrotPicture();
    hm.escape();
    FractalState before;
    then([&] { before = app.state; });
    choose("Get Julia set coordinates with cursor");
    hm.escape();  // the cross-hair at its start
    choose("Integer");
    choose("Main Menu");  // of the Julia colouring
    ASSERT_TRUE(run());
    EXPECT_EQ(hm.textAt(6, 36, 9), "MAIN MENU");
    EXPECT_EQ(app.state.fractalType, kind::kJulia);
    // The cross-hair starts at column 325, row 175, and the point under it becomes the Julia
    // parameter. The kind has already changed although no Julia picture was computed.
    EXPECT_EQ(app.state.paramReal, before.realStart + 325 * before.realStep);
    EXPECT_EQ(app.state.paramImag, before.imagStart - 175 * before.imagStep);
    EXPECT_EQ(app.state.customRegion, 0);
}

TEST_F(DisplayMenu, CursorOnDragonlandStartsASelfSquaredDragonFromItsFullView) {
    choose(3).choose(1);  // Dragonland, typed region
    line("-2.0").line("2.25").line("4.5");
    hm.type("y");
    choose(0);
    line("12");
    choose(0);
    hm.escape();
    FractalState before;
    then([&] {
        before = app.state;
        EXPECT_EQ(item(8), padded(" Get dragon coordinates with cursor "));
    });
    choose(8);
    // One step right moves the cross-hair from column 325 to 326, which the parameter below shows.
    hm.key(platform::scan::kRight).escape();
    choose("Integer");
    line("12");
    // No colouring is chosen for a dragon: the render follows straight after the 12.
    hm.escape();  // the finished dragon
    ASSERT_TRUE(run());
    EXPECT_EQ(hm.textAt(6, 37, 7), "DISPLAY");
    EXPECT_EQ(app.state.fractalType, kind::kDragon);
    EXPECT_EQ(app.state.paramReal, before.realStart + 326 * before.realStep);
    EXPECT_EQ(app.state.customRegion, 0);
    EXPECT_EQ(app.state.resumeRow, 0);
    EXPECT_EQ(app.settings.colorFn, ColorFn::InteriorInt);
    EXPECT_EQ(app.settings.dragonKernel, Kernel::Dragon32);
    EXPECT_EQ(item(7), padded(" Zoom in with box "));
    EXPECT_EQ(item(8), padded(" Main Menu "));
}

TEST_F(DisplayMenu, AFailedLoadLeavesABlackPictureAndTheRecordAsItWas) {
    mandelbrotPicture();
    hm.escape();
    choose("Main Menu");
    FractalState before;
    then([&] { before = app.state; });
    choose(0).choose(0);
    line("missing.kxt");
    hm.enter();
    choose("Main Menu");  // of the viewer
    choose("Display the graphics screen");
    // The visible page is read here, because the picture itself is on display and not a menu.
    then([&] { EXPECT_EQ(pixels(), std::vector<int>(640 * 350, 0)); });
    hm.escape();
    ASSERT_TRUE(run());
    EXPECT_EQ(hm.textAt(6, 37, 7), "DISPLAY");
    // The whole record is compared, so a load that fails may not change even one field of it.
    EXPECT_TRUE(app.state == before);
}

TEST_F(DisplayMenu, MainMenuInTheMirrorSubMenuLeavesThePictureAndItsKind) {
    mandelbrotPicture();
    hm.escape();
    std::vector<int> shadow;
    then([&] { shadow = shadowPixels(); });
    choose("Create mirror images").choose("Main Menu");
    ASSERT_TRUE(run());
    EXPECT_EQ(hm.textAt(6, 36, 9), "MAIN MENU");
    EXPECT_EQ(app.state.fractalType, kind::kMandelbrot);
    // Opening the sub-menu alone must not touch the picture held in the shadow page.
    EXPECT_TRUE(shadowPixels() == shadow);
}

}  // namespace
}  // namespace ixoral
