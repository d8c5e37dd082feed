#include "frontend/cli/screen_file_info.h"

#include <array>
#include <charconv>

namespace ixoral::cli {

std::string exactNumber(double value) {
    std::array<char, 64> text{};
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} ? std::string(text.data(), end) : "?";
}

namespace {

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

std::string kindName(int16_t fractalType) {
    switch (fractalType) {
        case kind::kNone:
            return "no picture";
        case kind::kMandelbrot:
            return "Mandelbrot set";
        case kind::kJulia:
            return "Julia set";
        case kind::kDragonland:
            return "Dragonland";
        case kind::kDragon:
            return "self-squared dragon";
        case kind::kMirrored:
            return "mirrored picture";
        default:
            return "unknown kind";
    }
}

std::string colorMethodName(int16_t colorMethod) {
    switch (colorMethod) {
        case method::kNone:
            return "none";
        case method::kMethod1:
            return "method 1: colours 1-14 repeat";
        case method::kMethod2:
            return "method 2: boundaries for all 14 colours";
        case method::kInterior:
            return "normal: inside by the squared modulus";
        case method::kBinary:
            return "binary decomposition";
        case method::kMethod3:
            return "method 3: colours 1-3 repeat, boundaries for 4-14";
        default:
            return "unknown";
    }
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
    out << "  boundaries:    " << list<14>(state.colorBounds.data() + 1) << "\n";
}

}  // namespace ixoral::cli
