// What the colouring dialogs store for each of their items.
#include <gtest/gtest.h>

#include <optional>

#include "dialogs/dialog_answers.h"
#include "iterate/coloring.h"
#include "model/routine_selection.h"

namespace ixoral {
namespace {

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

}  // namespace
}  // namespace ixoral
