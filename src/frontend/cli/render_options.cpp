#include "frontend/cli/render_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

#include "frontend/poster/background_poster.h"

namespace ixoral::cli {

namespace {

constexpr int16_t kDefaultIterations = 100;
constexpr unsigned kMostThreads = 1024;

struct Named {
    std::string_view name;
    int16_t value;
};

// The kinds by their names, and the overview maps by the names of the kinds they show.
constexpr std::array<Named, kKinds.size()> kKindNames = [] {
    std::array<Named, kKinds.size()> names{};
    for (size_t i = 0; i < kKinds.size(); ++i) {
        names[i] = {kKinds[i].optionName, storedCode(kKinds[i].kind)};
    }
    return names;
}();
constexpr std::array<Named, kMaps.size()> kMapNames = [] {
    std::array<Named, kMaps.size()> names{};
    for (size_t i = 0; i < kMaps.size(); ++i) {
        names[i] = {describe(kMaps[i].kind).optionName, storedCode(kMaps[i].kind)};
    }
    return names;
}();
constexpr std::array<Named, 3> kArithmetics = {
    {{"float", static_cast<int16_t>(Arithmetic::Float)},
     {"int32", static_cast<int16_t>(Arithmetic::Int32)},
     {"int16", static_cast<int16_t>(Arithmetic::Int16)}}};
// The dialog answers by their names, each once (a routine of either numeric type names it).
constexpr size_t kAnswerCount = [] {
    size_t count = 0;
    for (const ColoringDescription& coloring : kColorings) {
        count += coloring.answer && describe(*coloring.answer, false).fn == coloring.fn ? 1 : 0;
    }
    return count;
}();
constexpr std::array<Named, kAnswerCount> kColoringNames = [] {
    std::array<Named, kAnswerCount> names{};
    size_t at = 0;
    for (const ColoringDescription& coloring : kColorings) {
        if (coloring.answer && describe(*coloring.answer, false).fn == coloring.fn) {
            names[at++] = {coloring.optionName, static_cast<int16_t>(*coloring.answer)};
        }
    }
    return names;
}();

// Thrown inside the parser only; parseRenderArguments turns it into a UsageError.
struct Refusal {
    std::string message;
};

[[noreturn]] void refuse(std::string message) {
    throw Refusal{std::move(message)};
}

template <size_t N>
int16_t lookUp(const std::array<Named, N>& table, std::string_view option, std::string_view text) {
    for (const Named& entry : table) {
        if (entry.name == text) {
            return entry.value;
        }
    }
    std::string known;
    for (const Named& entry : table) {
        known += known.empty() ? "" : ", ";
        known += entry.name;
    }
    refuse(std::string(option) + ": unknown value '" + std::string(text) + "' (one of " + known +
           ")");
}

// One leading "+" is allowed, as in the program's dialogs.
std::string_view withoutPlus(std::string_view text) {
    if (text.size() > 1 && text.front() == '+' && text[1] != '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    return text;
}

double parseDouble(std::string_view option, std::string_view text) {
    const std::string_view digits = withoutPlus(text);
    double value = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size() || !std::isfinite(value)) {
        refuse(std::string(option) + ": '" + std::string(text) + "' is not a number");
    }
    if (!coordinateEcho(value)) {
        refuse(std::string(option) + ": '" + std::string(text) +
               "' is too large for the coordinate entry");
    }
    return value;
}

int32_t parseInteger(std::string_view option, std::string_view text) {
    const std::string_view digits = withoutPlus(text);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc::result_out_of_range) {
        refuse(std::string(option) + ": '" + std::string(text) + "' is out of range");
    }
    if (error != std::errc{} || end != digits.data() + digits.size()) {
        refuse(std::string(option) + ": '" + std::string(text) + "' is not a whole number");
    }
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

std::pair<int32_t, int32_t> parseSize(std::string_view text) {
    const std::optional<poster::PosterSize> size = poster::parsePosterSize(text);
    if (!size) {
        refuse("--size: '" + std::string(text) + "' is not WIDTHxHEIGHT with sides 1.." +
               std::to_string(poster::kLargestSide));
    }
    return {size->width, size->height};
}

// What the command line said, before the checks that look at several options together.
struct Given {
    std::optional<int16_t> kind;
    std::optional<int16_t> map;
    std::optional<Arithmetic> arithmetic;
    std::optional<Region> region;
    std::optional<std::pair<double, double>> param;
    std::optional<int32_t> iterations;
    std::optional<ColorChoice> coloring;
    std::optional<std::array<int32_t, 13>> boundaries;
    bool standardView = false;
    std::optional<unsigned> threads;
    std::optional<std::string> output;
    std::optional<std::string> png;
    std::optional<std::pair<int32_t, int32_t>> size;
    std::optional<int32_t> samples;
    std::optional<std::string> from;
};

class Reader {
  public:
    explicit Reader(std::span<const std::string> args) : args_(args) {}

    bool done() const { return next_ >= args_.size(); }
    std::string_view peek() const { return args_[next_]; }
    std::string_view take() { return args_[next_++]; }
    // The value of `option`, which must follow it.
    std::string_view value(std::string_view option, std::string_view what) {
        if (done()) {
            refuse(std::string(option) + ": missing " + std::string(what));
        }
        return take();
    }

  private:
    std::span<const std::string> args_;
    size_t next_ = 0;
};

bool isOption(std::string_view arg) {
    return arg.size() > 1 && arg.front() == '-';
}

// An option rather than a negative number.
bool isOptionName(std::string_view arg) {
    return isOption(arg) && !(arg[1] >= '0' && arg[1] <= '9') && arg[1] != '.';
}

// Reads the options; false when help was asked for.
bool readOptions(Reader& reader, Given& given) {
    std::set<std::string_view> seen;
    while (!reader.done()) {
        const std::string_view option = reader.take();
        if (option == "--help" || option == "-h") {
            return false;
        }
        if (!seen.insert(option).second) {
            refuse(std::string(option) + ": given twice");
        }
        if (option == "--kind") {
            given.kind = lookUp(kKindNames, option, reader.value(option, "fractal kind"));
        } else if (option == "--map") {
            given.map = lookUp(kMapNames, option, reader.value(option, "map"));
        } else if (option == "--arith") {
            given.arithmetic = static_cast<Arithmetic>(
                lookUp(kArithmetics, option, reader.value(option, "arithmetic")));
        } else if (option == "--region") {
            Region region;
            region.realStart = parseDouble(option, reader.value(option, "REAL value"));
            region.imagStart = parseDouble(option, reader.value(option, "IMAG value"));
            region.imagSide = parseDouble(option, reader.value(option, "SIDE value"));
            given.region = region;
        } else if (option == "--param") {
            const double real = parseDouble(option, reader.value(option, "REAL value"));
            const double imag = parseDouble(option, reader.value(option, "IMAG value"));
            given.param = std::pair{real, imag};
        } else if (option == "--iters") {
            given.iterations = parseInteger(option, reader.value(option, "iteration limit"));
        } else if (option == "--coloring") {
            given.coloring = static_cast<ColorChoice>(
                lookUp(kColoringNames, option, reader.value(option, "colouring")));
        } else if (option == "--bounds") {
            std::array<int32_t, 13> bounds{};
            for (size_t i = 0; i < bounds.size(); ++i) {
                if (reader.done() || isOptionName(reader.peek())) {
                    refuse("--bounds: 13 values B2..B14 are needed, " + std::to_string(i) +
                           " given");
                }
                bounds[i] = parseInteger(option, reader.take());
            }
            given.boundaries = bounds;
        } else if (option == "--standard-view") {
            given.standardView = true;
        } else if (option == "--threads") {
            const int32_t count = parseInteger(option, reader.value(option, "thread count"));
            if (count < 1 || count > static_cast<int32_t>(kMostThreads)) {
                refuse("--threads: " + std::to_string(count) + " is outside 1.." +
                       std::to_string(kMostThreads));
            }
            given.threads = static_cast<unsigned>(count);
        } else if (option == "--size") {
            given.size = parseSize(reader.value(option, "size"));
        } else if (option == "--samples") {
            const int32_t n = parseInteger(option, reader.value(option, "sample count"));
            if (n < 1 || n > poster::kMostSamples) {
                refuse("--samples: " + std::to_string(n) + " is outside 1.." +
                       std::to_string(poster::kMostSamples));
            }
            given.samples = n;
        } else if (option == "--from") {
            given.from = std::string(reader.value(option, "screen file"));
        } else if (option == "-o") {
            given.output = std::string(reader.value(option, "output file"));
        } else if (option == "--png") {
            given.png = std::string(reader.value(option, "PNG file"));
        } else if (isOption(option)) {
            refuse("unknown option '" + std::string(option) + "'");
        } else {
            refuse("unexpected argument '" + std::string(option) + "'");
        }
    }
    return true;
}

std::string kindName(int16_t kind) {
    for (const Named& entry : kKindNames) {
        if (entry.value == kind) {
            return std::string(entry.name);
        }
    }
    return "?";
}

std::string coloringName(ColorChoice choice) {
    return std::string(describe(choice, false).optionName);
}

// The picture options cannot go with `source` (--map or --from), which fixes them: `why`.
void refusePictureOptions(const Given& given, std::string_view source, std::string_view why) {
    const auto fixed = [&](bool present, std::string_view option) {
        if (present) {
            refuse(std::string(option) + " cannot be used with " + std::string(source) + ": " +
                   std::string(why));
        }
    };
    fixed(given.kind.has_value(), "--kind");
    fixed(given.map.has_value() && source != "--map", "--map");
    fixed(given.region.has_value(), "--region");
    fixed(given.param.has_value(), "--param");
    fixed(given.iterations.has_value(), "--iters");
    fixed(given.coloring.has_value(), "--coloring");
    fixed(given.boundaries.has_value(), "--bounds");
    fixed(given.standardView, "--standard-view");
}

ColorChoice checkColoring(int16_t kind, std::optional<ColorChoice> coloring) {
    const KindColoring rule = describe(*computedKind(kind)).coloring;
    if (!coloring) {
        return rule == KindColoring::Methods ? ColorChoice::Method1 : ColorChoice::Normal;
    }
    // A kind always coloured by its interior takes "normal" for it.
    const std::span<const ColorChoice> offered = colorChoicesFor(kind);
    const bool valid = rule == KindColoring::Interior
                           ? *coloring == ColorChoice::Normal
                           : std::find(offered.begin(), offered.end(), *coloring) != offered.end();
    if (!valid) {
        const char* allowed = "only normal";
        switch (rule) {
            case KindColoring::Methods:
                allowed = "method1, method2 or method3";
                break;
            case KindColoring::JuliaChoice:
                allowed = "normal or binary";
                break;
            case KindColoring::Interior:
                break;
        }
        refuse("--coloring: " + coloringName(*coloring) + " is not a colouring of " +
               kindName(kind) + " (" + allowed + ")");
    }
    return *coloring;
}

Boundaries checkBoundaries(const std::array<int32_t, 13>& given, ColorChoice coloring,
                           int16_t maxIterations) {
    if (!describe(coloring, false).editsBounds) {
        refuse("--bounds: only method2 and method3 use colour boundaries");
    }
    const int16_t first = firstColorBound(colorSelectionFor(coloring, 0).colorFn);
    Boundaries bounds{};
    for (size_t i = 0; i < given.size(); ++i) {
        const int32_t value = given[i];
        const std::string name = "B" + std::to_string(i + 2);
        if (value < 0 || value > maxIterations) {
            refuse("--bounds: " + name + " = " + std::to_string(value) + " is outside 0.." +
                   std::to_string(maxIterations));
        }
        if (static_cast<int16_t>(i + 2) < first && value != 0) {
            refuse("--bounds: method3 repeats colours 1 to 3 and has no boundary " +
                   std::to_string(i + 2) + ": give 0 for B2 and B3");
        }
        bounds[i] = static_cast<int16_t>(value);
    }
    return bounds;
}

// --size, --samples and --from make a poster, written as a PNG file only.
std::optional<PosterRequest> checkPoster(const Given& given) {
    if (!given.size && !given.samples && !given.from) {
        return std::nullopt;
    }
    if (given.output) {
        refuse(
            "-o: a screen file holds the 640 x 350 screen; a poster (--size, --samples, "
            "--from) is written with --png only");
    }
    if (!given.png) {
        refuse("--png OUT.png is needed for a poster");
    }
    PosterRequest poster;
    if (given.size) {
        poster.width = given.size->first;
        poster.height = given.size->second;
    }
    poster.samples = given.samples.value_or(1);
    poster.from = given.from.value_or("");
    return poster;
}

RenderRequest check(const Given& given) {
    RenderRequest request;
    request.poster = checkPoster(given);
    request.png = given.png.value_or("");
    request.threads = given.threads.value_or(0);
    if (given.from) {
        refusePictureOptions(given, "--from", "the screen file defines the picture");
        request.arithmetic = given.arithmetic.value_or(Arithmetic::Float);
        return request;
    }
    if (given.kind.has_value() == given.map.has_value()) {
        refuse(given.kind ? "give either --kind or --map, not both"
                          : "--kind, --map or --from is needed");
    }
    if (!given.arithmetic && !request.poster) {
        refuse("--arith is needed");
    }
    if (!given.output && !request.poster) {
        refuse("-o OUT.kxt is needed");
    }
    request.arithmetic = given.arithmetic.value_or(Arithmetic::Float);
    request.output = given.output.value_or("");
    if (given.map) {
        refusePictureOptions(given, "--map", "the overview maps have fixed settings");
        request.overviewMap = true;
        request.kind = *given.map;
        return request;
    }

    request.kind = *given.kind;
    const bool parameterPlane = isParameterPlane(request.kind);
    if (given.region && given.standardView) {
        refuse("--region and --standard-view exclude each other");
    }
    request.region = given.region;
    if (parameterPlane) {
        if (given.param) {
            refuse("--param: " + kindName(request.kind) +
                   " sweeps its parameter over the region; give --region instead");
        }
        if (!request.region) {
            request.region = describe(describe(*computedKind(request.kind)).map).view;
        }
    } else {
        if (!given.param) {
            refuse("--param REAL IMAG is needed for " + kindName(request.kind));
        }
        request.paramReal = given.param->first;
        request.paramImag = given.param->second;
    }

    const int32_t iterations = given.iterations.value_or(kDefaultIterations);
    if (!isIterationLimit(iterations)) {
        refuse("--iters: " + std::to_string(iterations) + " is outside 1.." +
               std::to_string(kLargestIterations));
    }
    request.maxIterations = static_cast<int16_t>(iterations);

    const ColorChoice coloring = checkColoring(request.kind, given.coloring);
    if (describe(*computedKind(request.kind)).coloring != KindColoring::Interior) {
        request.coloring = coloring;
    }
    if (given.boundaries) {
        request.boundaries = checkBoundaries(*given.boundaries, coloring, request.maxIterations);
    } else if (describe(coloring, false).editsBounds) {
        request.boundaries = Boundaries{};
    }
    return request;
}

}  // namespace

std::string renderUsage(std::string_view program) {
    const std::string name(program);
    return "Usage: " + name + " --kind KIND --arith ARITH [OPTIONS] -o OUT.kxt [--png OUT.png]\n" +
           "       " + name + " --map MAP --arith ARITH -o OUT.kxt [--png OUT.png]\n" + "       " +
           name + " (--kind KIND ... | --map MAP | --from FILE) [--arith ARITH]\n" +
           "              --size WxH [--samples N] --png OUT.png\n" +
           R"(
Computes one picture without a window, with Ixoral's own renderers and colouring, and writes
the screen file that Ixoral saves after computing the same picture through its menus in a
freshly started program (default palette, colour boundaries 0 unless given).

  --kind KIND         mandelbrot, julia, dragonland or dragon
  --map MAP           the overview map of mandelbrot or dragonland, made as Ixoral makes
                      "mandelbr.map" and "dragland.map" (500 iterations, method 3, the map
                      palette); no other picture option goes with it
  --arith ARITH       float: double precision; int32: 8.24 fixed point with the 32-bit
                      routines of a 386; int16: 8.24 fixed point with the 16-bit routines of
                      an 8086 (a poster: float unless given)
  --region REAL IMAG SIDE
                      the region: the real and imaginary values of the upper-left corner and
                      the imaginary extent of the 350 rows. mandelbrot, dragonland: as typed
                      in (default: the region of the overview map); julia, dragon: a zoomed
                      region instead of the standard view
  --standard-view     the default region: the overview map's region for mandelbrot and
                      dragonland, the standard view with its point symmetry for julia and
                      dragon
  --param REAL IMAG   c of the Julia set or lambda of the dragon (needed for these two)
  --iters N           iteration limit, 1 to 32767 (default 100)
  --coloring C        mandelbrot, dragonland: method1 (default), method2, method3;
                      julia: normal (default), binary; dragon: normal only
  --bounds B2 .. B14  the 13 colour boundaries of method2 or method3, each 0 to N (default:
                      all 0); method3 has no boundaries 2 and 3: give 0 for them
  --from FILE         a poster of the picture of the screen file FILE (a saved picture or an
                      overview map): its region, parameter, iteration limit, colouring and
                      palette. An interrupted picture is computed whole; a mirrored picture
                      cannot be computed again
  --size WxH          a poster: the picture computed anew at W x H pixels (1 to 65535 each)
                      over the same region and written with --png only; 640x350 gives the
                      screen's own pixels, a 4:3 size square pixels (default 640x350)
  --samples N         a poster with N x N samples a pixel (1 to 8, default 1), averaged in
                      linear light; with 1 the PNG holds the picture's 16 colours
  --threads N         computing threads, the program's own included (default: one per processor)
  -o OUT.kxt          the screen file to write (replaced if it exists)
  --png OUT.png       also a 640 x 480 PNG of the picture
  -h, --help          this text

The time taken in milliseconds (with the threads that computed and the processor time of
them all), the iterations computed and the iterations plain iteration would have needed
(period detection completes a periodic point without iterating it to the limit), each with
its rate, are printed on standard error (pixels per second for a poster, with a progress bar
while it is computed when standard error is a terminal). Integer arithmetic warns where its
step falls below 2^-24, the finest that 8.24 fixed point tells apart. The outputs are looked at
before the work. Exit status: 0 done, 1 the files could not be written or the picture cannot be
computed again, 2 bad arguments, or -o, --png and --from naming one file.
)";
}

ParsedRenderArguments parseRenderArguments(std::span<const std::string> args) {
    try {
        Given given;
        Reader reader(args);
        if (!readOptions(reader, given)) {
            return HelpRequested{};
        }
        return check(given);
    } catch (const Refusal& refusal) {
        return UsageError{refusal.message};
    }
}

}  // namespace ixoral::cli
