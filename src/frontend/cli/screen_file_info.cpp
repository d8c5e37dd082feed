/*
 * Writes a loaded picture's stored fields as labelled lines of text. printScreenFileInfo prints
 * each code beside its name from kindName or colorMethodName, so an unknown code still shows its
 * number. It then judges the resume row against the rows such a picture computes.
 * printDeepViewInfo adds the lines of an exact view, whose numbers are already decimal text and go
 * out unrounded.
 */
#include "frontend/cli/screen_file_info.h"

#include <array>
#include <charconv>
#include <optional>

namespace ixoral::cli {

// With no format or precision given, to_chars picks the shortest digits that read back as the same
// double: 0.1 prints as 0.1, not 0.1000000000000000055. The question mark stands in if the
// conversion reports an error.
std::string exactNumber(double value) {
    std::array<char, 64> text{};
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} ? std::string(text.data(), end) : "?";
}

namespace {

// The pointer carries no length, so the caller must have at least N values behind it.
template <size_t N>
std::string list(const int16_t* values) {
    std::string text;
    for (size_t i = 0; i < N; ++i) {
        text += (i == 0 ? "" : " ") + std::to_string(values[i]);
    }
    return text;
}

// Rows a computation of this picture covers: the upper half for a view with point symmetry.
int16_t rowsOf(const FractalState& state) {
    return usesStandardView(state) ? 175 : 350;
}

}  // namespace

// Computed kinds take their name from the shared description; the switch handles the stored codes
// that have none.
std::string kindName(int16_t fractalType) {
    if (const std::optional<FractalKind> kind = computedKind(fractalType)) {
        return std::string(describe(*kind).name);
    }
    switch (fractalType) {
        case kind::kNone:
            return "no picture";
        case kind::kMirrored:
            return "mirrored picture";
        default:
            return "unknown kind";
    }
}

std::string colorMethodName(int16_t colorMethod) {
    const ColoringDescription* coloring = describeCode(colorMethod);
    return coloring != nullptr ? std::string(coloring->name) : "unknown";
}

void printScreenFileInfo(const FractalState& state, std::ostream& out) {
    out << "  kind:          " << state.fractalType << " (" << kindName(state.fractalType) << ")\n";
    out << "  region:        real " << exactNumber(state.realStart) << ", imaginary "
        << exactNumber(state.imagStart) << ", side " << exactNumber(state.imagSide) << "\n";
    out << "  custom region: " << state.customRegion
        << (state.customRegion == 0 ? " (Julia sets and dragons: the standard view)" : "") << "\n";
    out << "  steps:         real " << exactNumber(state.realStep) << ", imaginary "
        << exactNumber(state.imagStep) << "\n";
    out << "  parameter:     real " << exactNumber(state.paramReal) << ", imaginary "
        << exactNumber(state.paramImag) << "\n";
    out << "  iterations:    " << state.maxIterations << "\n";
    out << "  colouring:     " << state.colorMethod << " (" << colorMethodName(state.colorMethod)
        << ")\n";
    out << "  resume row:    " << state.resumeRow;
    // The same row can mean different things: 175 is past the last row of a standard view, but in
    // a 350-row picture it reads "rows 175 to 349 not computed". Negative rows and rows beyond the
    // end fall through to "out of range".
    if (state.resumeRow == 0) {
        out << " (complete)\n";
    } else if (state.resumeRow == rowsOf(state)) {
        out << " (interrupted after the last row: every row is computed)\n";
    } else if (state.resumeRow > 0 && state.resumeRow < rowsOf(state)) {
        out << " (interrupted: rows " << state.resumeRow << " to " << rowsOf(state) - 1
            << " not computed)\n";
    } else {
        out << " (out of range)\n";
    }
    out << "  palette:       " << list<16>(state.palette.data()) << "\n";
    // Starts at element 1, so the array needs at least 15 entries for the 14 printed; element 0 is
    // left out.
    out << "  boundaries:    " << list<14>(state.colorBounds.data() + 1) << "\n";
}

void printDeepViewInfo(const DeepView& view, std::ostream& out) {
    out << "  deep view:     centre real " << view.centreRe << ", imaginary " << view.centreIm
        << ", side " << view.side << "\n";
    if (describe(view.kind).plane == Plane::Start) {
        out << "  deep param:    real " << view.paramRe << ", imaginary " << view.paramIm << "\n";
    }
    out << "  deep limit:    " << view.maxIterations << "\n";
}

}  // namespace ixoral::cli
