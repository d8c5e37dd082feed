// What the questions before a new picture store: the numeric type, the typed coordinates, the
// iteration limit, the colouring and the colour boundaries. The dialogs call these with what the
// user typed or chose; the batch renderer calls them with the answers of its command line, so a
// picture it computes is one the menus can make.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "model/colorings.h"
#include "model/fractal_kind.h"
#include "model/run_settings.h"

namespace ixoral {

// Characters that inputLine holds at most.
inline constexpr size_t kInputLineChars = 55;

// The coordinate entry's echo of an accepted value, "%+17.10lf" and blanks that wipe out a
// longer typed line; nothing when it would not fit in inputLine (the entry refuses the value).
std::optional<std::string> coordinateEcho(double value);

// The largest iteration limit; the limit dialog accepts 1 to this.
inline constexpr int32_t kLargestIterations = 32767;
bool isIterationLimit(int32_t value);

// The items of SELECT TYPE OF NUMERIC COMPUTATIONS.
enum class NumericType : uint8_t { Integer, FloatingPoint };
void setNumericType(RunSettings& settings, NumericType type);

// The items in the order of their dialog: the methods of the parameter planes, the two
// colourings of a Julia set.
inline constexpr std::array<ColorChoice, 3> kMethodChoices = {
    ColorChoice::Method1, ColorChoice::Method2, ColorChoice::Method3};
inline constexpr std::array<ColorChoice, 2> kJuliaChoices = {ColorChoice::Normal,
                                                             ColorChoice::BinaryDecomposition};
// The colourings a new picture of the kind offers; none for the dragon, always coloured by its
// interior.
std::span<const ColorChoice> colorChoicesFor(int16_t fractalType);

struct ColorSelection {
    ColorFn colorFn = ColorFn::None;
    int16_t colorMethod = 0;
    // Set by the two Julia items only; the methods leave the flag as it is.
    std::optional<bool> binaryDecomposition;
};

// The user's choice: routine, code and flag.
ColorSelection colorSelectionFor(ColorChoice choice, bool useFloat);
// The other way: the answer the colouring dialog of a new picture of the kind would be given for
// the routine, if the kind offers it (the dragon is asked nothing).
std::optional<ColorChoice> colorChoiceOf(ColorFn colorFn, int16_t fractalType);
// Stores the choice for the numeric type in force.
void applyColorChoice(RunSettings& settings, FractalState& state, ColorChoice choice);

// The colour boundary editor starts from the default colours (entries 0 to 14) and all
// boundaries 0, and edits boundaries firstColorBound to 14: method 3 repeats colours 1 to 3
// and has no boundaries 2 and 3.
void resetColorBounds(FractalState& state);
int16_t firstColorBound(ColorFn colorFn);

}  // namespace ixoral
