// The rules that choose the colouring routine and the iteration routine of a computation.
#include <gtest/gtest.h>

#include "model/fractal_kind.h"
#include "model/routine_selection.h"
#include "screen_file/screen_file.h"

namespace ixoral {
namespace {

// The three helpers under selectRoutines are checked here one by one: the colouring rule, the
// iteration routine for a kind, and the settings field that holds that routine. The tests below
// check them in combination.
TEST(RoutineSelection, PathRulesAndSlots) {
    EXPECT_EQ(interiorColoring(1), ColorFn::InteriorFloat);
    // The first argument is the binary choice and the second is floating point, so (1, 0) gives
    // binary in integers and (0, 1) gives interior in floating point. Both are plain flags, and
    // swapping them would still compile.
    EXPECT_EQ(juliaColoring(1, 0), ColorFn::BinaryInt);
    EXPECT_EQ(juliaColoring(0, 1), ColorFn::InteriorFloat);
    struct Case {
        int16_t type, is386, binary;
        Kernel kernel;
    };
    // The binary flag matters in just one place, a Julia picture on a 386, where it picks between
    // the two 32-bit routines. Without a 386, Mandelbrot and Julia share Quadratic16, and
    // Dragonland and Dragon share Dragon16.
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
    // The slot is compared by address: the caller gets a pointer into the settings it passed and
    // can write through it. A kind without a slot, such as 5, gives a null pointer, which has to
    // be tested before use.
    EXPECT_EQ(kernelSlot(settings, kind::kDragonland), &settings.dragonlandKernel);
    EXPECT_EQ(kernelSlot(settings, 5), nullptr);
}

// The reader's choice from a loaded picture (selectRoutines): kind, stored code, numeric type and
// processor give the colouring and the slot of the kind; the other slots and the binary flag stay.
TEST(RoutineSelection, TheReaderChoosesByKindCodeNumericTypeAndProcessor) {
    struct Case {
        int16_t fractalType;
        int16_t colorMethod;
        bool useFloat;
        bool cpuIs386;
        ColorFn colorFn;
        Kernel mandelbrot, julia, dragonland, dragon;
    };
    // This stands for "unchanged" because a new RunSettings is expected to start with Kernel::None
    // in all four slots.
    constexpr Kernel o = Kernel::None;  // slot left as it was
    // Take {2, 5, 0, 1}: kind 2 is Julia, code 5 is not the interior code 3, so the colouring is
    // binary, in integers because useFloat is 0, and the 386 gives JuliaBinary32. With useFloat
    // set the same row gives BinaryFloat and fills no slot.
    const Case cases[] = {
        {1, 1, 0, 1, ColorFn::Method1, Kernel::Mandelbrot32, o, o, o},
        {1, 2, 0, 0, ColorFn::Method2, Kernel::Quadratic16, o, o, o},
        {1, 5, 1, 1, ColorFn::Method3, o, o, o, o},
        {1, 0, 0, 0, ColorFn::Method3, Kernel::Quadratic16, o, o, o},
        {3, 0, 0, 1, ColorFn::Method3, o, o, Kernel::Dragonland32, o},
        {3, 4, 0, 0, ColorFn::Method3, o, o, Kernel::Dragon16, o},
        {3, 2, 1, 0, ColorFn::Method2, o, o, o, o},
        {2, 3, 1, 1, ColorFn::InteriorFloat, o, o, o, o},
        {2, 3, 0, 1, ColorFn::InteriorInt, o, Kernel::JuliaNormal32, o, o},
        {2, 4, 0, 1, ColorFn::BinaryInt, o, Kernel::JuliaBinary32, o, o},
        {2, 5, 0, 1, ColorFn::BinaryInt, o, Kernel::JuliaBinary32, o, o},
        {2, 5, 1, 1, ColorFn::BinaryFloat, o, o, o, o},
        {2, 0, 0, 1, ColorFn::BinaryInt, o, Kernel::JuliaBinary32, o, o},
        {2, 3, 0, 0, ColorFn::InteriorInt, o, Kernel::Quadratic16, o, o},
        {2, 1, 1, 0, ColorFn::BinaryFloat, o, o, o, o},
        {4, 1, 1, 1, ColorFn::InteriorFloat, o, o, o, o},
        {4, 4, 0, 1, ColorFn::InteriorInt, o, o, o, Kernel::Dragon32},
        {4, 0, 0, 0, ColorFn::InteriorInt, o, o, o, Kernel::Dragon16},
        // Kinds that are never computed change nothing.
        {0, 1, 0, 1, ColorFn::Method2, o, o, o, o},
        {5, 3, 0, 1, ColorFn::Method2, o, o, o, o},
        {6, 3, 0, 1, ColorFn::Method2, o, o, o, o},
        {99, 3, 0, 1, ColorFn::Method2, o, o, o, o},
        {-5, 3, 0, 0, ColorFn::Method2, o, o, o, o},
    };
    for (const Case& c : cases) {
        // Each row runs with the flag clear and set and expects the same result, which shows that
        // the reader neither consults the flag nor changes it.
        for (const bool binary : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.fractalType << "/" << c.colorMethod << "/"
                                              << c.useFloat << "/" << c.cpuIs386 << "/" << binary);
            FractalState state;
            state.fractalType = c.fractalType;
            state.colorMethod = c.colorMethod;
            RunSettings settings;
            // The colouring starts at Method2 so that the rows for kinds that are not computed can
            // show that it was left alone.
            settings.colorFn = ColorFn::Method2;
            settings.binaryDecomposition = binary;
            settings.useFloat = c.useFloat;
            settings.cpuIs386 = c.cpuIs386;
            selectRoutines(state, settings);
            EXPECT_EQ(settings.colorFn, c.colorFn);
            EXPECT_EQ(settings.mandelbrotKernel, c.mandelbrot);
            EXPECT_EQ(settings.juliaKernel, c.julia);
            EXPECT_EQ(settings.dragonlandKernel, c.dragonland);
            EXPECT_EQ(settings.dragonKernel, c.dragon);
            EXPECT_EQ(settings.binaryDecomposition, binary);
        }
    }
}

// The completion path's choice from the stored code: as the reader's, except that a Julia
// picture is coloured by the binary flag, which the code sets.
TEST(RoutineSelection, TheCompletionPathSetsTheJuliaFlagFromTheCode) {
    struct Case {
        int16_t type, code;
        bool useFloat;
        ColorFn completion;
    };
    // Only code 4 sets the Julia flag here. Code 5 therefore completes with interior colouring,
    // while the reader's table above gives binary colouring for the same code.
    const Case cases[] = {
        {kind::kMandelbrot, 1, 1, ColorFn::Method1},  {kind::kDragonland, 2, 0, ColorFn::Method2},
        {kind::kMandelbrot, 0, 0, ColorFn::Method3},  {kind::kDragonland, 4, 1, ColorFn::Method3},
        {kind::kJulia, 3, 1, ColorFn::InteriorFloat}, {kind::kJulia, 4, 0, ColorFn::BinaryInt},
        {kind::kJulia, 5, 1, ColorFn::InteriorFloat}, {kind::kJulia, 0, 0, ColorFn::InteriorInt},
        {kind::kDragon, 1, 0, ColorFn::InteriorInt},
    };
    for (const Case& c : cases) {
        const auto completion = routinesForCompletion(c.type, c.code, c.useFloat, 1);
        // The result is an optional that the next lines dereference, so an empty one must end the
        // test here.
        ASSERT_TRUE(completion);
        EXPECT_EQ(completion->colorFn, c.completion) << c.type << "/" << c.code;
        // The flag is handed back for Julia alone. For the other kinds it is empty, so that
        // applying the result has no flag to write.
        EXPECT_EQ(completion->binaryDecomposition.has_value(), c.type == kind::kJulia);
        if (c.type == kind::kJulia) {
            EXPECT_EQ(*completion->binaryDecomposition, c.code == method::kBinary);
        }
    }
    for (int16_t type : {0, 5, 6, 99}) {
        EXPECT_FALSE(routinesForCompletion(type, 3, 0, 1));
    }
}

TEST(RoutineSelection, TheJuliaKernelFollowsTheColoring) {
    // One settings object goes through all the steps below, so each expectation also depends on
    // what the earlier calls left behind. Keep the order when adding a step.
    RunSettings settings;
    settings.binaryDecomposition = 1;
    // A marker in another kind's slot: the last line checks that none of the Julia calls wrote to
    // it.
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
    // JuliaNormal32 is still the value from the integer call before. Had this floating-point call
    // chosen a routine, code 4 would have put JuliaBinary32 here.
    EXPECT_EQ(settings.juliaKernel, Kernel::JuliaNormal32);
    EXPECT_EQ(settings.binaryDecomposition, 1);
    applyRoutines(settings, kind::kJulia, *routinesForReader(kind::kJulia, 3, 0, 0));
    EXPECT_EQ(settings.juliaKernel, Kernel::Quadratic16);
    EXPECT_EQ(settings.mandelbrotKernel, Kernel::Quadratic16);
}

}  // namespace
}  // namespace ixoral
