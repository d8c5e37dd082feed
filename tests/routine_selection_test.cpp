// The rules that choose the colouring routine and the iteration routine of a computation.
#include <gtest/gtest.h>

#include "model/fractal_state.h"
#include "model/routine_selection.h"

namespace ixoral {
namespace {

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

TEST(RoutineSelection, TheJuliaKernelFollowsTheColoring) {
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
