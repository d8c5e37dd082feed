// The four flows from the MAIN MENU: maps, pointing tools, typed values, routine choice.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "model/routine_selection.h"
#include "program_session.h"
#include "screen_file_fixture.h"
#include "support/shell_variable.h"

namespace ixoral {
namespace {

using testing::headerDouble;
using testing::ProgramSession;
using testing::referencePicture;

// The ASSERT leaves only this helper: when the file cannot be opened the test is marked failed,
// but its caller goes on. The map tests call it before run(), so that the program finds the file
// when it looks for its map.
void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::FILE* out = std::fopen(name.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
}

class ExploreFlows : public ProgramSession {};

TEST_F(ExploreFlows, NoToTheCreateQuestionWritesNothingAndReturnsToTheMainMenu) {
    choose(1).choose(0);
    // Other characters are ignored, and so is an extended key whose scan code is the code of
    // "Y" (Shift-F6: 0, 59h).
    hm.type("x").key(0x59).type("N");
    ASSERT_TRUE(run());
    EXPECT_EQ(hm.textAt(6, 36, 9), "MAIN MENU") << screen();
    EXPECT_FALSE(exists("mandelbr.map"));
    EXPECT_GE(hm.beeps(), 1);
}

TEST_F(ExploreFlows, TheCreateQuestionNamesTheMapFile) {
    choose(4).choose(0);
    ASSERT_TRUE(run());
    EXPECT_EQ(hm.textAt(12, 15, 51), "Could not find the file \"dragland.map\" - create it?");
    EXPECT_EQ(hm.textAt(13, 15, 18), "Press \"y\" or \"n\": ");
}

TEST_F(ExploreFlows, AMapThatIsNotAScreenFileLeadsToTheReadErrorScreen) {
    // A file of the map's name is there, so no create question comes up; its five bytes give a
    // message instead, and Enter leads from that to the error menu.
    writeFile("mandelbr.map", {'N', 'O', 'T', 0, 0});
    choose(1).choose(0);
    hm.enter();  // past the message
    ASSERT_TRUE(run());
    EXPECT_EQ(hm.textAt(6, 32, 17), "READ ERROR ACTION") << screen();
    EXPECT_EQ(hm.textAt(9, 22, 21), " Return to last menu ");
}

TEST_F(ExploreFlows, MainMenuAtTheMapsNumericQuestionMakesNoMap) {
    choose(1).choose(0);
    hm.type("Y");
    // Answering Y does not yet create the file: leaving at the numeric question that follows must
    // find nothing on disk.
    choose("Main Menu");
    ASSERT_TRUE(run());
    EXPECT_EQ(hm.textAt(6, 36, 9), "MAIN MENU") << screen();
    EXPECT_FALSE(exists("mandelbr.map"));
}

TEST_F(ExploreFlows, AMapThatCannotBeWrittenLeadsToTheWriteErrorScreen) {
    // A folder of the map's name: there is no map to load, and none can be written.
    std::filesystem::create_directory(directory() / "mandelbr.map");
    choose(1).choose(0);
    hm.type("Y");
    choose("Floating point");
    hm.escape();  // the finished map
    // Checked in the middle of the run, since the Enter that follows leaves this message and the
    // screen after run() is the MAIN MENU.
    then([&] {
        EXPECT_EQ(hm.textAt(14, 23, 34), "Write error on file \"mandelbr.map\"") << screen();
    });
    hm.enter();
    choose("Return to last menu");
    ASSERT_TRUE(run());
    EXPECT_EQ(hm.textAt(6, 36, 9), "MAIN MENU") << screen();
    EXPECT_TRUE(std::filesystem::is_directory(directory() / "mandelbr.map"));
}

TEST_F(ExploreFlows, ZoomBoxOnTheMapTakesTheRegionUnderTheBox) {
    writeFile("mandelbr.map", referencePicture("mandel_map_float.kxt"));
    choose(1).choose(0);
    // Esc takes the box where it stands: left edge at column 293, top at row 160, 30 rows high.
    // The region expected below is worked out from these numbers.
    hm.escape();  // the box at its start place
    choose("Integer");
    line("10");
    choose(0);    // method 1
    hm.escape();  // the finished picture
    ASSERT_TRUE(run());
    // The map's region and steps, as its renderer formed them.
    const double mapRealStep = headerDouble(referencePicture("mandel_map_float.kxt"), 33);
    // EXPECT_EQ wants the same double to the last bit, so both steps are read from the map's own
    // header, at bytes 33 and 41, and not divided out again here.
    const double mapImagStep = headerDouble(referencePicture("mandel_map_float.kxt"), 41);
    EXPECT_EQ(app.state.realStart, -2.25 + 293 * mapRealStep);
    // Rows count downwards while the imaginary part falls, hence the minus: row 160 lies 160 steps
    // below the map's top edge at 1.25.
    EXPECT_EQ(app.state.imagStart, 1.25 - 160 * mapImagStep);
    // The box covers 30 of the map's 350 rows, so the side is 30 / 350 of 2.5, about 0.214.
    // Another order of the operations could round differently and fail the exact comparison.
    EXPECT_EQ(app.state.imagSide, 30 / 350.0 * 2.5);
    EXPECT_EQ(app.state.customRegion, 1);
    EXPECT_EQ(app.state.fractalType, kind::kMandelbrot);
    EXPECT_EQ(app.settings.mandelbrotKernel, Kernel::Mandelbrot32);
    EXPECT_EQ(hm.textAt(6, 37, 7), "DISPLAY") << screen();
}

TEST_F(ExploreFlows, CrossHairOnTheMandelbrotMapPicksTheJuliaConstant) {
    writeFile("mandelbr.map", referencePicture("mandel_map_float.kxt"));
    choose(2).choose(0);
    hm.escape();  // the cross-hair at (325, 175)
    choose("Floating point");
    line("10");
    choose("Normal");
    hm.escape();
    ASSERT_TRUE(run());
    const double mapRealStep = headerDouble(referencePicture("mandel_map_float.kxt"), 33);
    const double mapImagStep = headerDouble(referencePicture("mandel_map_float.kxt"), 41);
    EXPECT_EQ(app.state.paramReal, -2.25 + 325 * mapRealStep);
    EXPECT_EQ(app.state.paramImag, 1.25 - 175 * mapImagStep);
    // The standard symmetric view.
    EXPECT_EQ(app.state.fractalType, kind::kJulia);
    // The constant comes from the map but the region does not, so this stays 0, where the zoom box
    // on the map gives 1.
    EXPECT_EQ(app.state.customRegion, 0);
    EXPECT_EQ(app.state.realStart, -2.0);
    EXPECT_EQ(app.state.imagStart, 1.5);
    EXPECT_EQ(app.state.imagSide, 3.0);
    EXPECT_EQ(app.settings.colorFn, ColorFn::InteriorFloat);
    // A Julia set is unchanged when z becomes -z, so a view centred on 0 looks the same after half
    // a turn: (0, 0) must match (639, 349), and (13, 0) must match (626, 349).
    for (int x = 0; x < 640; x += 13) {
        ASSERT_EQ(hm.pixel(x, 0), hm.pixel(639 - x, 349));
    }
}

TEST_F(ExploreFlows, TypedJuliaConstantAsksOnlyTwoValues) {
    choose(2).choose(1);
    line("0.25");
    ASSERT_TRUE(run());
    EXPECT_EQ(hm.textAt(12, 25, 17), "Enter REAL value:");
    EXPECT_EQ(hm.textAt(14, 20, 22), "Enter IMAGINARY value:");
    // The prompts stand two rows apart, at 12 and 14, so a third one would fall on row 16, which
    // has to be blank.
    EXPECT_EQ(hm.textAt(16, 20, 40), std::string(40, ' '));
}

TEST_F(ExploreFlows, TheShellItemShowsTheSameFlowMenuAgain) {
    // A named object lives until the test ends and so covers run(), where the shell is started; an
    // unnamed one would be gone after this statement.
    const testing::ShellVariable shell("/nonexistent/shell");
    choose(3).choose(3);
    hm.enter();  // the PLEASE NOTE screen: to the shell (/bin/sh, since $SHELL is not there)
    hm.type("exit\r");
    ASSERT_TRUE(run());
    EXPECT_EQ(hm.textAt(6, 31, 18), "EXPLORE DRAGONLAND") << screen();
}

struct KernelCase {
    platform::CpuModel cpu;
    Kernel expected;
};

class DragonlandKernel : public ProgramSession, public ::testing::WithParamInterface<KernelCase> {
  protected:
    // The session takes its processor when it is constructed, so the parameter is read here. That
    // works because googletest sets the parameter before it creates the fixture.
    DragonlandKernel() : ProgramSession(GetParam().cpu) {}
};

TEST_P(DragonlandKernel, IntegerModeFillsTheSlotForTheProcessor) {
    choose(3).choose(1);
    line("-2").line("2.25").line("4.5");
    hm.type("y");
    choose("Integer");
    line("5");
    choose(0);
    hm.escape();
    ASSERT_TRUE(run());
    EXPECT_EQ(app.settings.dragonlandKernel, GetParam().expected);
    EXPECT_EQ(app.state.fractalType, kind::kDragonland);
}

// Both cases get the same keys and differ only in the processor: the I386 must end with
// Dragonland32 in the slot, the I8086 with Dragon16.
INSTANTIATE_TEST_SUITE_P(
    Processors, DragonlandKernel,
    ::testing::Values(KernelCase{platform::CpuModel::I386, Kernel::Dragonland32},
                      KernelCase{platform::CpuModel::I8086, Kernel::Dragon16}));

}  // namespace
}  // namespace ixoral
