// Pictures made through the menus, as a user makes them, compared byte for byte with screen
// files computed independently.
#include <gtest/gtest.h>

#include <string>

#include "program_session.h"

namespace ixoral {
namespace {

using testing::ProgramSession;
using testing::referencePicture;

// Drives the whole program through its menus with scripted keys, then compares the files it writes
// with reference pictures. The choose and line calls only queue input; run() plays the script from
// the program's start, so each check of screen or files has to come after it. The chosen
// arithmetic takes effect in two places: the CPU model the fixture starts with and the item picked
// in the numeric type menu.
enum class Arith { Float, Int32, Int16 };

// Int32 and Int16 pick the same " Integer " item, so the CPU model alone tells them apart: I8086
// for Int16, I386 for Int32. Float runs on the I386 as well.
platform::CpuModel cpuFor(Arith arith) {
    return arith == Arith::Int16 ? platform::CpuModel::I8086 : platform::CpuModel::I386;
}

// " Integer " is item 0 of the numeric type menu, " Floating point " item 1.
int numericItem(Arith arith) {
    return arith == Arith::Float ? 1 : 0;
}

// The main menu item is counted from 0 and equals the number of Down keys sent before Enter, so 3
// means three Downs. mapFile is the name the program itself writes; reference names the expected
// picture.
struct MapCase {
    int mainItem;  // 1 Mandelbrot, 3 Dragonland
    const char* mapFile;
    Arith arith;
    const char* reference;
};

class OverviewMapCreation : public ProgramSession, public ::testing::WithParamInterface<MapCase> {
  protected:
    // GoogleTest sets the parameter before it constructs the fixture, so GetParam() already works
    // here, where the base class needs the CPU model.
    OverviewMapCreation() : ProgramSession(cpuFor(GetParam().arith)) {}
};

TEST_P(OverviewMapCreation, FirstUseComputesAndWritesTheMap) {
    const MapCase& c = GetParam();
    choose(c.mainItem).choose(0);  // the flow, then its map item
    // The session starts in a fresh temporary directory, so the map does not exist yet and the
    // question is asked.
    hm.type("Y");                  // "create it?"
    choose(numericItem(c.arith));
    hm.escape();  // the finished map
    hm.enter();   // "File ... successfully written."
    ASSERT_TRUE(run());
    EXPECT_EQ(hm.textAt(6, 36, 9), "MAIN MENU") << screen();
    // Comparing inside EXPECT_TRUE keeps a failure from printing both byte vectors; the
    // reference's name identifies the case.
    EXPECT_TRUE(file(c.mapFile) == referencePicture(c.reference)) << c.reference;
}

INSTANTIATE_TEST_SUITE_P(
    Maps, OverviewMapCreation,
    ::testing::Values(MapCase{1, "mandelbr.map", Arith::Float, "mandel_map_float.kxt"},
                      MapCase{1, "mandelbr.map", Arith::Int32, "mandel_map_int32.kxt"},
                      MapCase{1, "mandelbr.map", Arith::Int16, "mandel_map_int16.kxt"},
                      MapCase{3, "dragland.map", Arith::Float, "dragland_map_float.kxt"},
                      MapCase{3, "dragland.map", Arith::Int32, "dragland_map_int32.kxt"},
                      MapCase{3, "dragland.map", Arith::Int16, "dragland_map_int16.kxt"}));

// The numbers are kept as text because they are sent as keystrokes, exactly as written here.
struct TypedCase {
    int mainItem;  // 2 Julia, 4 dragon
    const char* real;
    const char* imag;
    const char* iterations;
    int coloringItem;  // -1: no colouring question (dragon)
    Arith arith;
    const char* reference;
};

class TypedParameterPicture : public ProgramSession,
                              public ::testing::WithParamInterface<TypedCase> {
  protected:
    TypedParameterPicture() : ProgramSession(cpuFor(GetParam().arith)) {}
};

TEST_P(TypedParameterPicture, SavedFileEqualsTheReference) {
    const TypedCase& c = GetParam();
    choose(c.mainItem).choose(1);  // " Type in coordinates "
    line(c.real).line(c.imag);
    hm.type("y");
    choose(numericItem(c.arith));
    line(c.iterations);
    // Without this condition the dragon's script would send an Enter that no question is waiting
    // for, and every later key would reach the wrong screen.
    if (c.coloringItem >= 0) {
        choose(c.coloringItem);
    }
    hm.escape();  // the finished picture
    // The label is looked up when the menu is on the screen, not when this line runs; a missing
    // label is reported as a failure.
    choose("Save graphics screen to disk");
    line("picture.kxt");
    hm.enter();  // "File ... successfully written."
    ASSERT_TRUE(run());
    EXPECT_EQ(hm.textAt(6, 37, 7), "DISPLAY") << screen();
    EXPECT_TRUE(file("picture.kxt") == referencePicture(c.reference)) << c.reference;
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, TypedParameterPicture,
    ::testing::Values(
        TypedCase{2, "-0.75", "0.1", "200", 0, Arith::Float, "julia_float.kxt"},
        TypedCase{2, "-0.75", "0.1", "200", 0, Arith::Int32, "julia_int32.kxt"},
        TypedCase{2, "-0.75", "0.1", "200", 0, Arith::Int16, "julia_int16.kxt"},
        TypedCase{2, "-0.75", "0.1", "200", 1, Arith::Float, "julia_bin_float.kxt"},
        TypedCase{2, "-0.122", "0.745", "200", 0, Arith::Float, "rabbit_float.kxt"},
        TypedCase{2, "-0.122", "0.745", "200", 1, Arith::Int32, "rabbit_bin_int32.kxt"},
        TypedCase{2, "-0.122", "0.745", "200", 1, Arith::Int16, "rabbit_bin_int16.kxt"},
        TypedCase{4, "2.9", "0.4", "500", -1, Arith::Float, "dragon_float.kxt"},
        TypedCase{4, "2.9", "0.4", "500", -1, Arith::Int32, "dragon_int32.kxt"},
        TypedCase{4, "2.9", "0.4", "500", -1, Arith::Int16, "dragon_int16.kxt"}));

// An interrupted picture saved, loaded again and completed through the menus.
class CompletionThroughMenus : public ProgramSession {};

TEST_F(CompletionThroughMenus, LoadedInterruptedPictureCompletesToTheReference) {
    {
        const auto bytes = referencePicture("mandel_stop100_int32.kxt");
        // The fixture has already changed to the temporary directory, so this relative name is the
        // one the program opens below.
        std::FILE* out = std::fopen("stopped.kxt", "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    choose("Display a previously saved screen").choose("Load the file and display it");
    line("stopped.kxt");
    hm.escape();  // the loaded picture
    choose("Complete graphics screen");
    // The session runs on its default I386, which makes this the 32-bit arithmetic of both
    // reference files.
    choose("Integer");
    hm.escape();  // the finished picture
    // Item 0 of the DISPLAY menu saves the graphics screen.
    choose(0);
    line("completed.kxt");
    hm.enter();
    ASSERT_TRUE(run());
    EXPECT_TRUE(file("completed.kxt") == referencePicture("mandel_completed_int32.kxt"));
}

}  // namespace
}  // namespace ixoral
