// The command line of the batch renderer: which picture to compute, in which arithmetic, with
// which settings, and where to write it. Parsing checks every value the way the program's own
// dialogs would bound it, so that every accepted request is a picture the menus can make.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/dialog_answers.h"
#include "frontend/cli/command_line.h"
#include "model/deep_view.h"
#include "model/fractal_kind.h"

namespace ixoral::cli {

// Floating point, or 8.24 fixed point with the 32-bit routines of a 386 or the 16-bit routines
// of an 8086, or deep arithmetic from an exact view.
enum class Arithmetic : uint8_t { Float, Int32, Int16, Deep };

// Boundaries 2 to 14 of colouring methods 2 and 3.
using Boundaries = std::array<int16_t, 13>;

// A picture computed again at any size and written as a PNG file only.
struct PosterRequest {
    int32_t width = 640;
    int32_t height = 350;
    int samples = 1;  // per side
    // Square pixels about the view's centre (as a movie's frames), not the display's 4:3 region.
    bool squarePixels = false;
    // The screen file whose picture it is; empty: the picture of the other options.
    std::string from;
};

// A movie: the flight file, or the screen files (or "overview") a planned flight goes from and
// to in `seconds`; each frame of `width` x `height` with samples x samples a pixel.
struct MovieOptions {
    std::string flight;
    std::string zoomFrom;
    std::string zoomTo;
    double seconds = 0.0;
    int32_t width = 1920;
    int32_t height = 1080;
    int samples = 1;
    std::string format;  // the output format's name; empty: by the name of the output
    int fps = 60;
    std::optional<int> quality;
    bool verbose = false;
};

struct RenderRequest {
    // fractalType of the picture (1..4); for an overview map 1 (Mandelbrot set) or 3
    // (Dragonland).
    int16_t kind = storedCode(FractalKind::Mandelbrot);
    bool overviewMap = false;
    Arithmetic arithmetic = Arithmetic::Float;
    // Whether --arith was given: without it a poster of a deep screen file is computed deep.
    bool arithmeticGiven = false;
    // The typed region of the Mandelbrot set or Dragonland, or the zoomed region of a Julia set
    // or dragon. Empty: the overview map's region, or the standard view with its point symmetry.
    std::optional<Region> region;
    // The typed parameter of a Julia set or a dragon.
    double paramReal = 0.0;
    double paramImag = 0.0;
    // The limit as the picture's record holds it (at most 32767).
    int16_t maxIterations = 0;
    // With deep arithmetic, the exact view (its limit up to deep::kMostIterations); the region,
    // the parameter and the limit above are then those of its record.
    std::optional<DeepView> deep;
    // The colouring dialog's answer; none for the dragon.
    std::optional<ColorChoice> coloring;
    // What the boundary editor was left with (all 0 when it was left at once).
    std::optional<Boundaries> boundaries;
    // Worker threads; 0: one per processor.
    unsigned threads = 0;
    std::optional<PosterRequest> poster;
    std::optional<MovieOptions> movie;
    std::string output;
    std::string png;
};

// The --arith value of an arithmetic.
std::string arithmeticName(Arithmetic arithmetic);

// The usage text, ending with a newline.
std::string renderUsage(std::string_view program);

struct RenderArguments {
    Outcome outcome = Outcome::Run;
    RenderRequest request;
    // What the request asks for that a user almost surely did not mean, one line each.
    std::vector<std::string> warnings;
};

// The arguments after the program name. Throws UsageError.
RenderArguments parseRenderArguments(std::span<const std::string> args);

}  // namespace ixoral::cli
