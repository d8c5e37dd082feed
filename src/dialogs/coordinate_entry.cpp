#include "dialogs/coordinate_entry.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <optional>
#include <span>
#include <string_view>

#include "draw/ega_screen.h"
#include "model/fractal_kind.h"
#include "ui/text_ui.h"

namespace ixoral {

namespace {

constexpr std::string_view kInputErrorText = "Input error - press Enter to continue...";

// One prompted value: the label (its trailing blanks wipe out earlier input on the row) and
// the column where typing and the echo start.
struct Field {
    int16_t row;
    int16_t labelColumn;
    std::string_view label;
    int16_t inputColumn;
    double FractalState::*value;
};

constexpr std::array<Field, 3> kRegionFields = {{
    {12, 25, "Enter starting REAL value:                        ", 52, &FractalState::realStart},
    {14, 20, "Enter starting IMAGINARY value:                        ", 52,
     &FractalState::imagStart},
    {16, 20, "Enter length of IMAGINARY side:                        ", 52,
     &FractalState::imagSide},
}};

constexpr std::array<Field, 2> kParameterFields = {{
    {12, 25, "Enter REAL value:                           ", 43, &FractalState::paramReal},
    {14, 20, "Enter IMAGINARY value:                          ", 43, &FractalState::paramImag},
}};

std::span<const Field> fieldsOf(int16_t fractalType) {
    const std::optional<FractalKind> kind = computedKind(fractalType);
    if (!kind) {
        return kRegionFields;
    }
    switch (describe(*kind).plane) {
        case Plane::Parameter:
            return kRegionFields;
        case Plane::Start:
            break;
    }
    return kParameterFields;
}

// What "%lf" reads from a line that passed the character test: an optional sign, then digits
// with at most one point, at least one digit; the rest of the line is ignored. An empty line
// reads as nothing at all and leaves 0.0. Lines are at most 55 characters, so the value never
// leaves the range of a double.
std::optional<double> scanNumber(std::string_view line) {
    if (line.empty()) {
        return 0.0;
    }
    if (line.front() == '+') {
        line.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (error != std::errc{}) {
        return std::nullopt;
    }
    return value;
}

// Asks one field until a value is accepted, stores it and echoes it over the typed text.
void enterField(DialogContext& ctx, const Field& field) {
    for (;;) {
        writeTextAt(ctx, field.row, field.labelColumn, field.label);
        placeCursor(ctx, field.row, field.inputColumn);
        ctx.inputLine = ctx.machine.keyboard().readLine(kInputLineChars);
        if (hasNonNumericChar(ctx) == 1) {
            showInputError(ctx);
            continue;
        }
        const std::optional<double> value = scanNumber(ctx.inputLine);
        if (!value) {
            showInputError(ctx);
            continue;
        }
        std::optional<std::string> echo = coordinateEcho(*value);
        if (!echo) {
            showInputError(ctx);
            continue;
        }
        ctx.state.*field.value = *value;
        ctx.inputLine = std::move(*echo);
        writeTextAt(ctx, field.row, field.inputColumn, ctx.inputLine);
        return;
    }
}

}  // namespace

int16_t hasNonNumericChar(const DialogContext& ctx) {
    const std::string& line = ctx.inputLine;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        const bool digit = c >= '0' && c <= '9';
        const bool sign = i == 0 && (c == '+' || c == '-');
        if (!digit && c != '.' && !sign) {
            return 1;
        }
    }
    return 0;
}

void showInputError(DialogContext& ctx) {
    beep(ctx);
    waitForEnter(ctx, kInputErrorText);
    clearHelpRow(ctx);
}

int16_t confirmValues(DialogContext& ctx) {
    writeTextAt(ctx, 19, 20, "Do you want to use these values?");
    writeTextAt(ctx, 20, 20, "Press \"y\" or \"n\": ");
    for (;;) {
        switch (readKey(ctx)) {
            case 'y':
            case 'Y':
                return 0;
            case 'n':
            case 'N':
                return 1;
            default:
                break;
        }
    }
}

DialogResult enterCoordinates(DialogContext& ctx) {
    enterTextMode(ctx.screen);
    clearTextScreen(ctx);
    drawTextFrame(ctx);
    ctx.menu.menuTitle = "INPUT COORDINATES";
    do {
        clearMenuArea(ctx);
        clearHelpRow(ctx);
        showMenuTitle(ctx);
        for (const Field& field : fieldsOf(ctx.state.fractalType)) {
            enterField(ctx, field);
        }
    } while (confirmValues(ctx) == 1);
    return DialogResult::Chosen;
}

}  // namespace ixoral
