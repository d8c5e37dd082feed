// What the colouring dialogs store for each of their items.
#include <gtest/gtest.h>

#include <optional>

#include "dialogs/dialog_answers.h"
#include "iterate/coloring.h"
#include "model/fractal_kind.h"
#include "model/routine_selection.h"

namespace ixoral {
namespace {

TEST(RoutineSelection, DialogChoices) {
    struct Case {
        ColorChoice choice;
        int16_t useFloat;
        ColorFn fn;
        int16_t code;
        // No value means that the choice says nothing about binary decomposition, which is
        // different from an explicit 0.
        std::optional<int16_t> binary;
    };
    // The float flag changes the function for Normal and BinaryDecomposition but not their codes,
    // 3 and 4. Method3 has code 5, so codes cannot be derived from the method names.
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
        // The selection is a plain result, so the test needs neither a machine nor an App.
        const ColorSelection s = colorSelectionFor(c.choice, c.useFloat);
        EXPECT_EQ(s.colorFn, c.fn);
        EXPECT_EQ(s.colorMethod, c.code);
        EXPECT_EQ(s.binaryDecomposition, c.binary);
        // The writer's code agrees with the dialog's.
        EXPECT_EQ(colorMethodCode(s.colorFn), c.code);
    }
}

// The explorer gives a new view the answer of the picture's own colouring: the inverse of the
// dialogs' choice, for the answers the kind offers, and nothing for a routine it does not offer.
TEST(RoutineSelection, TheAnswerOfAColouringIsTheChoiceItCameFrom) {
    for (const int16_t kind : {kind::kMandelbrot, kind::kJulia, kind::kDragonland, kind::kDragon}) {
        for (const bool useFloat : {false, true}) {
            for (const ColorChoice choice : colorChoicesFor(kind)) {
                EXPECT_EQ(colorChoiceOf(colorSelectionFor(choice, useFloat).colorFn, kind), choice)
                    << kind << " " << useFloat << " " << static_cast<int>(choice);
            }
        }
    }
    struct Case {
        ColorFn fn;
        int16_t kind;
    };
    const Case notOffered[] = {
        {ColorFn::InteriorFloat, kind::kMandelbrot},
        {ColorFn::BinaryInt, kind::kDragonland},
        {ColorFn::Method3, kind::kJulia},
        {ColorFn::InteriorInt, kind::kDragon},
        {ColorFn::None, kind::kJulia},
        {ColorFn::Method1, kind::kMirrored},
    };
    for (const Case& c : notOffered) {
        EXPECT_EQ(colorChoiceOf(c.fn, c.kind), std::nullopt)
            << static_cast<int>(c.fn) << " " << c.kind;
    }
}

}  // namespace
}  // namespace ixoral
