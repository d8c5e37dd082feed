// A flight: views at times, the path a movie flies along. As text, one view a line:
//
//   ixoral-flight 1
//   at 0 kind mandelbrot centre -0.75 0 side 2.5 iters 500 coloring method1
//   at 10 centre -0.743643887 0.131825904 side 1e-6
//
// "at SECONDS" starts each line, the times rising from 0; the fields after it (in any order)
// are those of the line before where not given: kind, centre RE IM, side S (the imaginary
// extent of the picture), param RE IM (of a Julia set or dragon), iters N, coloring C,
// bounds B2..B14 (of method2 and method3 only), palette P0..P15 (EGA colour values 0..63) and
// arith A. The first line needs a
// kind; its view is the kind's overview when not given. '#' starts a comment. The centre and the
// side are kept as the decimals written, exactly; the kind stays the same along a flight.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "model/fractal_kind.h"
#include "model/fractal_state.h"

namespace ixoral::movie {

// A view as exact decimals: the point under the middle of the picture and the imaginary extent.
struct FlightView {
    std::string centreReal;
    std::string centreImag;
    std::string side;

    bool operator==(const FlightView&) const = default;
};

struct FlightKey {
    int line = 0;  // of the flight file, for the messages; 0 when made otherwise
    double seconds = 0.0;
    FlightView view;
    FractalKind kind = FractalKind::Mandelbrot;
    std::optional<std::pair<double, double>> param;
    int16_t maxIterations = 100;
    std::string coloring;  // a colouring's option name; empty: the kind's first
    std::optional<std::array<int16_t, 13>> bounds;
    std::array<uint8_t, 16> palette{};
    std::string arith = "float";

    bool operator==(const FlightKey&) const = default;
};

// Whether two keys differ in their view and time alone.
bool sameSettings(const FlightKey& a, const FlightKey& b);

struct Flight {
    std::vector<FlightKey> keys;
    double seconds() const { return keys.empty() ? 0.0 : keys.back().seconds; }
};

// The arithmetics as the command line names them.
inline constexpr std::array<std::string_view, 3> kArithNames = {"float", "int32", "int16"};

// The palette of a freshly started program.
std::array<uint8_t, 16> startPalette();
// The overview of a kind: the map's view of a parameter plane, the standard view of the others.
FlightView overviewOf(FractalKind kind);

struct FlightError {
    int line = 0;
    std::string reason;
};
using ParsedFlight = std::variant<Flight, FlightError>;

ParsedFlight parseFlight(std::string_view text);
std::string formatFlight(const Flight& flight);
// One line of a flight, with every field.
std::string formatKey(const FlightKey& key);

// A decimal as a flight writes it: [+-]digits[.digits][e[+-]digits].
bool isDecimal(std::string_view text);

}  // namespace ixoral::movie
