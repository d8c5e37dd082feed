/*
 * Turns answers given in the dialogs into run settings and record fields, and back. The colour
 * functions work from description tables: the fractal kind decides which choices are offered, and
 * a choice together with the arithmetic in use decides the colour function and method code. Since
 * applyColorChoice reads useFloat, the numeric type has to be set before a colour choice is
 * applied.
 */
#include "dialogs/dialog_answers.h"

#include <algorithm>
#include <cstdio>

#include "draw/ega_screen.h"

namespace ixoral {

namespace {

constexpr int16_t kLastColorBound = 14;
// Blanks after the echo, so a longer typed line is wiped out as well.
constexpr std::string_view kEchoTail = "          ";

}  // namespace

std::optional<std::string> coordinateEcho(double value) {
    std::array<char, 400> text{};  // the widest double in this format needs 328 characters
    const int length = std::snprintf(text.data(), text.size(), "%+17.10lf", value);
    // The blanks count towards the limit, since the echo goes back into the input line. 1.5
    // becomes 17 characters, four of them leading blanks, and 27 with the tail; a number too long
    // to fit gives no echo, which enterField treats as an input error.
    if (length < 0 || static_cast<size_t>(length) + kEchoTail.size() > kInputLineChars) {
        return std::nullopt;
    }
    std::string echo(text.data(), static_cast<size_t>(length));
    echo += kEchoTail;
    return echo;
}

bool isIterationLimit(int32_t value) {
    return value >= 1 && value <= kLargestIterations;
}

void setNumericType(RunSettings& settings, NumericType type) {
    settings.useFloat = type == NumericType::FloatingPoint;
}

std::span<const ColorChoice> colorChoicesFor(int16_t fractalType) {
    const std::optional<FractalKind> kind = computedKind(fractalType);
    // An empty list stands both for a code that is not computed and for a kind coloured by its
    // interior.
    if (!kind) {
        return {};
    }
    switch (describe(*kind).coloring) {
        case KindColoring::Methods:
            return kMethodChoices;
        case KindColoring::JuliaChoice:
            return kJuliaChoices;
        case KindColoring::Interior:
            break;
    }
    return {};
}

ColorSelection colorSelectionFor(ColorChoice choice, bool useFloat) {
    const ColoringDescription& coloring = describe(choice, useFloat);
    return {coloring.fn, coloring.code, coloring.binaryDecomposition};
}

std::optional<ColorChoice> colorChoiceOf(ColorFn colorFn, int16_t fractalType) {
    const std::optional<ColorChoice> answer = describe(colorFn).answer;
    const std::span<const ColorChoice> offered = colorChoicesFor(fractalType);
    // A colour function can be left over from another kind, so its answer counts only if the
    // present kind offers it.
    if (answer && std::find(offered.begin(), offered.end(), *answer) != offered.end()) {
        return answer;
    }
    return std::nullopt;
}

void applyColorChoice(RunSettings& settings, FractalState& state, ColorChoice choice) {
    const ColorSelection selection = colorSelectionFor(choice, settings.useFloat);
    // A choice that says nothing about binary decomposition leaves the earlier setting in place.
    if (selection.binaryDecomposition) {
        settings.binaryDecomposition = *selection.binaryDecomposition;
    }
    state.colorMethod = selection.colorMethod;
    settings.colorFn = selection.colorFn;
}

void resetColorBounds(FractalState& state) {
    // Covers entries 0 to 14 only; anything beyond them in either array keeps its value.
    for (int16_t i = 0; i <= kLastColorBound; ++i) {
        state.palette[i] = defaultPalette[i];
        state.colorBounds[i] = 0;
    }
}

int16_t firstColorBound(ColorFn colorFn) {
    return describe(colorFn).firstBound;
}

}  // namespace ixoral
