// The colouring routines, one description each: the code a picture stores for it, its names, what
// it reads, the dialog answer it comes from, and what the boundary editor and the colour
// animation make of it. The dialogs, the explorer, the tools and the command line all read it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "model/fractal_state.h"
#include "model/run_settings.h"

namespace ixoral {

// The items of the colouring dialogs.
enum class ColorChoice : uint8_t { Method1, Method2, Method3, Normal, BinaryDecomposition };

// What a routine reads of a pixel's values besides the limit and the boundaries: the iteration
// count alone; the count and, for an inside point only, the squared modulus (as a double, or in
// 8.24 fixed point); the imaginary part of the last iterate alone (a double, or 8.24).
enum class ColoringReads : uint8_t {
    Nothing,
    Count,
    CountThenFloatModulus,
    CountThenFixedModulus,
    FloatZImag,
    FixedZImag,
};

struct ColoringDescription {
    ColorFn fn;
    // The colorMethod code the screen file writer stores for it.
    int16_t code;
    // As the screen file information tells the code, and the command line spells the answer.
    std::string_view name;
    std::string_view optionName;
    ColoringReads reads;
    // The dialog item it comes from; none for no routine.
    std::optional<ColorChoice> answer;
    // The numeric type it is the routine of; none where it serves both.
    std::optional<bool> useFloat;
    // The binaryDecomposition flag its answer sets; none where the answer leaves it.
    std::optional<bool> binaryDecomposition;
    // Whether its answer opens the colour boundary editor, the first boundary the editor shows
    // (the ones before it are not used), and the colours the animation cycles.
    bool editsBounds;
    int16_t firstBound;
    int16_t cycledColors;
};

inline constexpr std::array<ColoringDescription, 8> kColorings = {{
    {.fn = ColorFn::None,
     .code = method::kNone,
     .name = "none",
     .optionName = "",
     .reads = ColoringReads::Nothing,
     .answer = std::nullopt,
     .useFloat = std::nullopt,
     .binaryDecomposition = std::nullopt,
     .editsBounds = false,
     .firstBound = 2,
     .cycledColors = 14},
    {.fn = ColorFn::Method1,
     .code = method::kMethod1,
     .name = "method 1: colours 1-14 repeat",
     .optionName = "method1",
     .reads = ColoringReads::Count,
     .answer = ColorChoice::Method1,
     .useFloat = std::nullopt,
     .binaryDecomposition = std::nullopt,
     .editsBounds = false,
     .firstBound = 2,
     .cycledColors = 14},
    {.fn = ColorFn::Method2,
     .code = method::kMethod2,
     .name = "method 2: boundaries for all 14 colours",
     .optionName = "method2",
     .reads = ColoringReads::Count,
     .answer = ColorChoice::Method2,
     .useFloat = std::nullopt,
     .binaryDecomposition = std::nullopt,
     .editsBounds = true,
     .firstBound = 2,
     .cycledColors = 14},
    {.fn = ColorFn::Method3,
     .code = method::kMethod3,
     .name = "method 3: colours 1-3 repeat, boundaries for 4-14",
     .optionName = "method3",
     .reads = ColoringReads::Count,
     .answer = ColorChoice::Method3,
     .useFloat = std::nullopt,
     .binaryDecomposition = std::nullopt,
     .editsBounds = true,
     .firstBound = 4,
     .cycledColors = 3},
    {.fn = ColorFn::InteriorFloat,
     .code = method::kInterior,
     .name = "normal: inside by the squared modulus",
     .optionName = "normal",
     .reads = ColoringReads::CountThenFloatModulus,
     .answer = ColorChoice::Normal,
     .useFloat = true,
     .binaryDecomposition = false,
     .editsBounds = false,
     .firstBound = 2,
     .cycledColors = 14},
    {.fn = ColorFn::InteriorInt,
     .code = method::kInterior,
     .name = "normal: inside by the squared modulus",
     .optionName = "normal",
     .reads = ColoringReads::CountThenFixedModulus,
     .answer = ColorChoice::Normal,
     .useFloat = false,
     .binaryDecomposition = false,
     .editsBounds = false,
     .firstBound = 2,
     .cycledColors = 14},
    {.fn = ColorFn::BinaryFloat,
     .code = method::kBinary,
     .name = "binary decomposition",
     .optionName = "binary",
     .reads = ColoringReads::FloatZImag,
     .answer = ColorChoice::BinaryDecomposition,
     .useFloat = true,
     .binaryDecomposition = true,
     .editsBounds = false,
     .firstBound = 2,
     .cycledColors = 14},
    {.fn = ColorFn::BinaryInt,
     .code = method::kBinary,
     .name = "binary decomposition",
     .optionName = "binary",
     .reads = ColoringReads::FixedZImag,
     .answer = ColorChoice::BinaryDecomposition,
     .useFloat = false,
     .binaryDecomposition = true,
     .editsBounds = false,
     .firstBound = 2,
     .cycledColors = 14},
}};

constexpr bool coloringsInOrder() {
    for (size_t i = 0; i < kColorings.size(); ++i) {
        if (static_cast<size_t>(kColorings[i].fn) != i) {
            return false;
        }
    }
    return true;
}
static_assert(coloringsInOrder(), "kColorings is indexed by ColorFn");

constexpr const ColoringDescription& describe(ColorFn fn) {
    return kColorings[static_cast<size_t>(fn)];
}

// The routine of a dialog answer for the numeric type in force.
constexpr const ColoringDescription& describe(ColorChoice answer, bool useFloat) {
    for (const ColoringDescription& coloring : kColorings) {
        if (coloring.answer == answer && coloring.useFloat.value_or(useFloat) == useFloat) {
            return coloring;
        }
    }
    return kColorings[0];
}

// Every answer has its routine in either numeric type.
constexpr bool answersComplete() {
    for (const ColoringDescription& coloring : kColorings) {
        if (coloring.answer && (describe(*coloring.answer, false).fn == ColorFn::None ||
                                describe(*coloring.answer, true).fn == ColorFn::None)) {
            return false;
        }
    }
    return true;
}
static_assert(answersComplete());

// The description of a stored colorMethod code (its first routine); none for an unknown code.
constexpr const ColoringDescription* describeCode(int16_t colorMethod) {
    for (const ColoringDescription& coloring : kColorings) {
        if (coloring.code == colorMethod) {
            return &coloring;
        }
    }
    return nullptr;
}

}  // namespace ixoral
