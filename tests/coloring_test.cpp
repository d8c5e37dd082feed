// The colouring routines, their codes and the rules that choose them.
#include <gtest/gtest.h>

#include <optional>

#include "render/coloring.h"
#include "render/routine_selection.h"
#include "setup/dialog_answers.h"
#include "setup/fractal_state.h"

namespace ixoral {
namespace {

RenderValues withCount(int16_t n) {
    RenderValues v;
    v.iterCount = n;
    return v;
}

ColorBounds overviewBounds() {
    ColorBounds b{};
    for (int k = 2; k <= 12; ++k) {
        b[k] = 12;
    }
    b[13] = 16;
    b[14] = 25;
    return b;
}

struct CountCase {
    int16_t count;
    int16_t index;
};

TEST(ColorMethods, CountTables) {
    const ColorBounds tens = [] {
        ColorBounds b{};
        for (int k = 2; k <= 14; ++k) {
            b[k] = static_cast<int16_t>(10 * (k - 1));
        }
        return b;
    }();
    const ColorBounds zeros{};
    for (const CountCase c : {CountCase{1, 2}, {14, 1}, {15, 2}, {499, 10}, {500, 0}, {501, 0}}) {
        EXPECT_EQ(colorMethod1(withCount(c.count), 500), c.index) << c.count;
    }
    for (const CountCase c : {CountCase{10, 1}, {11, 2}, {20, 2}, {21, 3}, {131, 14}, {500, 0}}) {
        EXPECT_EQ(colorMethod2(withCount(c.count), 500, tens), c.index) << c.count;
    }
    for (int16_t n : {1, 7, 499}) {
        EXPECT_EQ(colorMethod2(withCount(n), 500, zeros), 14) << n;
    }
    const ColorBounds overview = overviewBounds();
    const int16_t cycle[] = {2, 3, 1};
    for (int16_t n = 1; n <= 12; ++n) {
        EXPECT_EQ(colorMethod3(withCount(n), 500, overview), cycle[(n - 1) % 3]) << n;
    }
    for (const CountCase c :
         {CountCase{13, 12}, {16, 12}, {17, 13}, {25, 13}, {26, 14}, {499, 14}, {500, 0}}) {
        EXPECT_EQ(colorMethod3(withCount(c.count), 500, overview), c.index) << c.count;
    }
}

TEST(ColorMethods, UnorderedBoundariesTakeTheHighestColourBelowTheCount) {
    ColorBounds b{};
    b.fill(100);
    b[2] = 50;
    b[3] = 5;  // colour 3 wins over colour 2 for the counts from 6 on
    b[4] = 40;
    EXPECT_EQ(colorMethod2(withCount(6), 500, b), 3);
    EXPECT_EQ(colorMethod2(withCount(41), 500, b), 4);
    EXPECT_EQ(colorMethod2(withCount(5), 500, b), 1);
    EXPECT_EQ(colorMethod2(withCount(101), 500, b), 14);
}

TEST(ColorMethods, NegativeCountsUseTheSignedRemainder) {
    // Only a damaged limit makes negative counts; they stay defined.
    EXPECT_EQ(colorMethod1(withCount(-3), -2), -2);                   // -3 mod 14 = -3
    EXPECT_EQ(colorMethod3(withCount(-4), -2, overviewBounds()), 0);  // -4 mod 3 = -1
}

TEST(InteriorColoring, EightBandsOfTheSquaredModulusInside) {
    RenderValues v = withCount(200);
    v.modulusSq = 0.3;
    v.modulusSqFixed = -1;
    EXPECT_EQ(colorInteriorFloat(v, 200), 4);
    EXPECT_EQ(v.modulusSqFixed, 5033165);  // 0.3 in 8.24, rounded
    v.modulusSqFixed = 0x00E00000;         // 0.875
    EXPECT_EQ(colorInteriorInt(v, 200), 9);
    v.modulusSqFixed = 0x03200000;  // 3.125 repeats the band of 0.125
    EXPECT_EQ(colorInteriorInt(v, 200), 3);
    v.modulusSqFixed = static_cast<int32_t>(0xFFE00000u);  // arithmetic shift keeps bits 21..23
    EXPECT_EQ(colorInteriorInt(v, 200), 9);
    // The 32-bit Normal routines report limit + 1.
    v.iterCount = 201;
    EXPECT_EQ(colorInteriorInt(v, 200), 9);
}

TEST(InteriorColoring, EscapedPointsAreColourOneAndKeepTheFixedModulus) {
    RenderValues v = withCount(17);
    v.modulusSq = 0.3;
    v.modulusSqFixed = 42;
    EXPECT_EQ(colorInteriorFloat(v, 200), 1);
    EXPECT_EQ(v.modulusSqFixed, 42);
    EXPECT_EQ(colorInteriorInt(v, 200), 1);
}

TEST(BinaryColoring, SignOfTheImaginaryPartOnly) {
    RenderValues v = withCount(0);
    for (const auto& [zImag, index] : {std::pair{-0.0, 1}, {-1e-300, 2}, {0.0, 1}, {3.0, 1}}) {
        v.zImag = zImag;
        EXPECT_EQ(colorBinaryFloat(v), index) << zImag;
    }
    for (const auto& [zImagFixed, index] : {std::pair{0, 1}, {-1, 2}, {INT32_MIN, 2}, {5, 1}}) {
        v.zImagFixed = zImagFixed;
        EXPECT_EQ(colorBinaryInt(v), index) << zImagFixed;
    }
}

TEST(ColorDispatch, RoutesEveryRoutineAndNoneChoosesNoColour) {
    RenderValues v = withCount(15);
    v.zImagFixed = -1;
    v.zImag = -1.0;
    const ColorBounds b = overviewBounds();
    struct Case {
        ColorFn fn;
        std::optional<int16_t> index;
        int16_t code;
    };
    const Case cases[] = {
        {ColorFn::None, std::nullopt, 0}, {ColorFn::Method1, 2, 1},
        {ColorFn::Method2, 12, 2},        {ColorFn::Method3, 12, 5},
        {ColorFn::InteriorFloat, 1, 3},   {ColorFn::InteriorInt, 1, 3},
        {ColorFn::BinaryFloat, 2, 4},     {ColorFn::BinaryInt, 2, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(colorIndexFor(c.fn, v, 100, b), c.index) << static_cast<int>(c.fn);
        EXPECT_EQ(colorMethodCode(c.fn), c.code) << static_cast<int>(c.fn);
    }
}

TEST(RoutineSelection, DialogChoices) {
    struct Case {
        ColorChoice choice;
        int16_t useFloat;
        ColorFn fn;
        int16_t code;
        std::optional<int16_t> binary;
    };
    const Case cases[] = {
        {ColorChoice::Method1, 0, ColorFn::Method1, 1, std::nullopt},
        {ColorChoice::Method2, 1, ColorFn::Method2, 2, std::nullopt},
        {ColorChoice::Method3, 0, ColorFn::Method3, 5, std::nullopt},
        {ColorChoice::Normal, 1, ColorFn::InteriorFloat, 3, 0},
        {ColorChoice::Normal, 0, ColorFn::InteriorInt, 3, 0},
        {ColorChoice::BinaryDecomposition, 1, ColorFn::BinaryFloat, 4, 1},
        {ColorChoice::BinaryDecomposition, 0, ColorFn::BinaryInt, 4, 1},
    };
    for (const Case& c : cases) {
        const ColorSelection s = colorSelectionFor(c.choice, c.useFloat);
        EXPECT_EQ(s.colorFn, c.fn);
        EXPECT_EQ(s.colorMethod, c.code);
        EXPECT_EQ(s.binaryDecomposition, c.binary);
        // The writer's code agrees with the dialog's.
        EXPECT_EQ(colorMethodCode(s.colorFn), c.code);
    }
}

TEST(RoutineSelection, PathRulesAndSlots) {
    EXPECT_EQ(interiorColoring(1), ColorFn::InteriorFloat);
    EXPECT_EQ(juliaColoring(1, 0), ColorFn::BinaryInt);
    EXPECT_EQ(juliaColoring(0, 1), ColorFn::InteriorFloat);
    struct Case {
        int16_t type, is386, binary;
        Kernel kernel;
    };
    const Case cases[] = {
        {kind::kMandelbrot, 1, 0, Kernel::Mandelbrot32},
        {kind::kMandelbrot, 0, 1, Kernel::Quadratic16},
        {kind::kJulia, 1, 0, Kernel::JuliaNormal32},
        {kind::kJulia, 1, 1, Kernel::JuliaBinary32},
        {kind::kJulia, 0, 1, Kernel::Quadratic16},
        {kind::kDragonland, 1, 0, Kernel::Dragonland32},
        {kind::kDragonland, 0, 0, Kernel::Dragon16},
        {kind::kDragon, 1, 1, Kernel::Dragon32},
        {kind::kDragon, 0, 0, Kernel::Dragon16},
        {kind::kMirrored, 1, 0, Kernel::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kernelFor(c.type, c.is386, c.binary), c.kernel) << c.type;
    }
    RunSettings settings;
    EXPECT_EQ(kernelSlot(settings, kind::kDragonland), &settings.dragonlandKernel);
    EXPECT_EQ(kernelSlot(settings, 5), nullptr);
}

TEST(RoutineSelection, StoredCodeForTheReaderAndTheCompletionPath) {
    struct Case {
        int16_t type, code, useFloat;
        ColorFn reader, completion;
    };
    const Case cases[] = {
        {kind::kMandelbrot, 1, 1, ColorFn::Method1, ColorFn::Method1},
        {kind::kDragonland, 2, 0, ColorFn::Method2, ColorFn::Method2},
        {kind::kMandelbrot, 0, 0, ColorFn::Method3, ColorFn::Method3},
        {kind::kDragonland, 4, 1, ColorFn::Method3, ColorFn::Method3},
        {kind::kJulia, 3, 1, ColorFn::InteriorFloat, ColorFn::InteriorFloat},
        {kind::kJulia, 4, 0, ColorFn::BinaryInt, ColorFn::BinaryInt},
        {kind::kJulia, 5, 1, ColorFn::BinaryFloat, ColorFn::InteriorFloat},
        {kind::kJulia, 0, 0, ColorFn::BinaryInt, ColorFn::InteriorInt},
        {kind::kDragon, 1, 0, ColorFn::InteriorInt, ColorFn::InteriorInt},
    };
    for (const Case& c : cases) {
        const auto reader = routinesForReader(c.type, c.code, c.useFloat, 1);
        const auto completion = routinesForCompletion(c.type, c.code, c.useFloat, 1);
        ASSERT_TRUE(reader && completion);
        EXPECT_EQ(reader->colorFn, c.reader) << c.type << "/" << c.code;
        EXPECT_EQ(completion->colorFn, c.completion) << c.type << "/" << c.code;
        EXPECT_FALSE(reader->binaryDecomposition);
        EXPECT_EQ(completion->binaryDecomposition.has_value(), c.type == kind::kJulia);
        EXPECT_EQ(reader->kernel.has_value(), c.useFloat == 0);
    }
    for (int16_t type : {0, 5, 6, 99}) {
        EXPECT_FALSE(routinesForReader(type, 3, 0, 1));
        EXPECT_FALSE(routinesForCompletion(type, 3, 0, 1));
    }
}

TEST(RoutineSelection, TheJuliaKernelFollowsTheColouring) {
    RunSettings settings;
    settings.binaryDecomposition = 1;
    settings.mandelbrotKernel = Kernel::Quadratic16;
    // A Julia file with code 5: binary colouring after a load, flag untouched.
    applyRoutines(settings, kind::kJulia, *routinesForReader(kind::kJulia, 5, 0, 1));
    EXPECT_EQ(settings.colorFn, ColorFn::BinaryInt);
    EXPECT_EQ(settings.juliaKernel, Kernel::JuliaBinary32);
    EXPECT_EQ(settings.binaryDecomposition, 1);
    // Completing it: the flag from the code, the normal routine.
    applyRoutines(settings, kind::kJulia, *routinesForCompletion(kind::kJulia, 5, 0, 1));
    EXPECT_EQ(settings.colorFn, ColorFn::InteriorInt);
    EXPECT_EQ(settings.juliaKernel, Kernel::JuliaNormal32);
    EXPECT_EQ(settings.binaryDecomposition, 0);
    // Floating point leaves the slots alone; the 8086 takes the 16-bit routine.
    applyRoutines(settings, kind::kJulia, *routinesForCompletion(kind::kJulia, 4, 1, 1));
    EXPECT_EQ(settings.juliaKernel, Kernel::JuliaNormal32);
    EXPECT_EQ(settings.binaryDecomposition, 1);
    applyRoutines(settings, kind::kJulia, *routinesForReader(kind::kJulia, 3, 0, 0));
    EXPECT_EQ(settings.juliaKernel, Kernel::Quadratic16);
    EXPECT_EQ(settings.mandelbrotKernel, Kernel::Quadratic16);
}

}  // namespace
}  // namespace ixoral
