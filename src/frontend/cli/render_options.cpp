/*
 * Turns the command line into one RenderRequest in two stages. The functions of the option table
 * each store their values in a Given, checking just what a single option can tell; check() then
 * looks at the options together, since they may come in any order. It settles movie, poster,
 * --from and --map requests first and returns early for those that define their own pictures, and
 * then works out region, parameter, arithmetic, colouring and boundaries for a picture given by
 * --kind. Anything unacceptable goes to refuse(), and the code after such a call relies on not
 * being reached.
 */
#include "frontend/cli/render_options.h"

#include <algorithm>

#include "deep/deep_render.h"
#include "deep/exact.h"
#include "deep/view_points.h"
#include "frontend/cli/option_values.h"
#include "frontend/poster/poster_render.h"
#include "model/decimal_text.h"
#include "render/deep_picture.h"
#include "screen_file/deep_addition.h"

namespace ixoral::cli {

namespace {

// Used when --iters is absent; the overview maps do not take their limit from here.
constexpr int16_t kDefaultIterations = 100;
constexpr int32_t kMostThreads = 1024;
// --size N: the longer side of the shape the display shows.
constexpr PixelSize kShownShape{4, 3};

// The kinds by their names, and the overview maps by the names of the kinds they show.
constexpr std::array<NamedValue, kKinds.size()> kKindNames = [] {
    std::array<NamedValue, kKinds.size()> names{};
    for (size_t i = 0; i < kKinds.size(); ++i) {
        // Built from kKinds, so the names accepted by --kind follow that table; the stored code is
        // what Given and RenderRequest carry.
        names[i] = {kKinds[i].optionName, storedCode(kKinds[i].kind)};
    }
    return names;
}();
constexpr std::array<NamedValue, kMaps.size()> kMapNames = [] {
    std::array<NamedValue, kMaps.size()> names{};
    for (size_t i = 0; i < kMaps.size(); ++i) {
        // A map has no option name of its own and borrows that of the kind it shows.
        names[i] = {describe(kMaps[i].kind).optionName, storedCode(kMaps[i].kind)};
    }
    return names;
}();
// NamedValue holds an int16_t, so the enum is cast on the way in and cast back when --arith is
// read. arithmeticName() reads the same table the other way round.
constexpr std::array<NamedValue, 4> kArithmetics = {
    {{"float", static_cast<int16_t>(Arithmetic::Float)},
     {"int32", static_cast<int16_t>(Arithmetic::Int32)},
     {"int16", static_cast<int16_t>(Arithmetic::Int16)},
     {"deep", static_cast<int16_t>(Arithmetic::Deep)}}};
// The dialog answers by their names, each once (a routine of either numeric type names it).
constexpr size_t kAnswerCount = [] {
    // Counted first because the size of the name table must be known at compile time. The
    // condition has to stay the same as in the loop that fills kColoringNames: a stricter one here
    // would make that loop run past the array, a looser one would leave empty names.
    size_t count = 0;
    for (const ColoringDescription& coloring : kColorings) {
        count += coloring.answer && describe(*coloring.answer, false).fn == coloring.fn ? 1 : 0;
    }
    return count;
}();
constexpr std::array<NamedValue, kAnswerCount> kColoringNames = [] {
    std::array<NamedValue, kAnswerCount> names{};
    size_t at = 0;
    for (const ColoringDescription& coloring : kColorings) {
        // An answer leads to one routine for each numeric type; comparing with the routine that
        // describe() picks for false keeps one of them.
        if (coloring.answer && describe(*coloring.answer, false).fn == coloring.fn) {
            names[at++] = {coloring.optionName, static_cast<int16_t>(*coloring.answer)};
        }
    }
    return names;
}();

// What the command line said, before the checks that look at several options together.
struct Given {
    // An optional left empty means the option was absent, which the later checks must tell apart
    // from a value equal to the default. Both codes, here and in map, are the stored codes of
    // kinds.
    std::optional<int16_t> kind;
    std::optional<int16_t> map;
    std::optional<Arithmetic> arithmetic;
    // The nearest doubles of the values; regionText keeps the same three as decimals for the exact
    // view.
    std::optional<Region> region;
    std::optional<std::pair<double, double>> param;
    std::optional<int32_t> iterations;
    std::optional<ColorChoice> coloring;
    // Index 0 is B2 and index 12 is B14.
    std::optional<std::array<int32_t, 13>> boundaries;
    // Read by the conflict checks alone: leaving out --region and --centre already gives the
    // default region.
    bool standardView = false;
    std::optional<unsigned> threads;
    std::optional<std::string> output;
    std::optional<std::string> png;
    std::optional<PixelSize> size;
    std::optional<int32_t> samples;
    bool square = false;
    std::optional<std::string> from;
    // A movie's.
    std::optional<std::string> flight;
    // Each end of the flight is a screen file's name or the word "overview"; when one is left out,
    // checkMovie() puts "overview" in its place.
    std::optional<std::string> zoomFrom;
    std::optional<std::string> zoomTo;
    std::optional<double> seconds;
    std::optional<std::string> format;
    std::optional<int32_t> fps;
    std::optional<int32_t> quality;
    bool verbose = false;
    // Exact decimals: the view's centre and side, and what --region and --param were given as.
    std::optional<std::pair<std::string, std::string>> centre;
    // Has a meaning together with centre only; check() refuses one without the other.
    std::optional<std::string> side;
    std::optional<std::array<std::string, 3>> regionText;
    std::optional<std::pair<std::string, std::string>> paramText;
};

// Upper limits for the movie options; the longest time is 24 * 3600 = 86400 seconds, a day.
constexpr int32_t kMostFps = 240;
constexpr double kMostSeconds = 24.0 * 3600.0;
constexpr int32_t kMostQuality = 63;

// One leading "+" is allowed, as in the program's dialogs.
std::string_view withoutPlus(std::string_view text) {
    // "+5" becomes "5", while a lone "+", "++5" and "+-5" are passed on unchanged, so that the
    // number check that follows sees the extra sign.
    if (text.size() > 1 && text.front() == '+' && text[1] != '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    return text;
}

// A decimal of any length, as deep arithmetic takes it.
std::string decimalValue(std::string_view option, std::string_view text) {
    // The value stays text from here to the exact view; turning it into a double would drop the
    // digits that a deep view needs.
    const std::string_view digits = withoutPlus(text);
    if (!isDecimal(digits)) {
        refuse(std::string(option) + ": '" + std::string(text) + "' is not a decimal number");
    }
    return std::string(digits);
}

// The side of a region, refused with the reason when no picture can have it.
double sideValue(std::string_view option, std::string_view text) {
    const double side = coordinateValue(option, text);
    // badSide() gives a reason or nothing; the reason completes the sentence of the message, after
    // the text as the user typed it.
    if (const std::optional<std::string> why = badSide(side)) {
        refuse(std::string(option) + ": the side '" + std::string(text) + "' " + *why);
    }
    return side;
}

// The options, in the order the help lists them.
const auto kOptions = std::to_array<Option<Given>>({
    {{"--kind", "", 1, "KIND", "mandelbrot, julia, dragonland or dragon"},
     [](Given& given, std::string_view option, Values values) {
         // The number in a table entry is how many values its option takes, and its function
         // indexes exactly that many: one here, three for --region, thirteen for --bounds.
         given.kind = namedValue(kKindNames, option, values[0]);
     }},
    {{"--map", "", 1, "MAP",
      "the overview map of mandelbrot or dragonland, made as Ixoral makes \"mandelbr.map\" and "
      "\"dragland.map\" (500 iterations, method 3, the map palette); no other picture option "
      "goes with it"},
     [](Given& given, std::string_view option, Values values) {
         given.map = namedValue(kMapNames, option, values[0]);
     }},
    {{"--arith", "", 1, "ARITH",
      "float: double precision (the default); int32: 8.24 fixed point with the 32-bit routines "
      "of a 386; int16: 8.24 fixed point with the 16-bit routines of an 8086; deep: from the "
      "exact view, as deep as its decimals go. Without it a picture finer than a double places, "
      "or with more than 32767 iterations, is computed deep"},
     [](Given& given, std::string_view option, Values values) {
         given.arithmetic = static_cast<Arithmetic>(namedValue(kArithmetics, option, values[0]));
     }},
    {{"--region", "", 3, "REAL IMAG SIDE",
      "the region: the real and imaginary values of the upper-left corner and the imaginary "
      "extent of the 350 rows (greater than 0). mandelbrot, dragonland: as typed in (default: "
      "the region of the overview map); julia, dragon: a zoomed region instead of the standard "
      "view"},
     [](Given& given, std::string_view option, Values values) {
         // Kept twice: as doubles for the float and fixed-point renderers, and as text below, from
         // which exactView() builds the view without rounding.
         given.region = Region{coordinateValue(option, values[0]),
                               coordinateValue(option, values[1]), sideValue(option, values[2])};
         given.regionText = {std::string(withoutPlus(values[0])),
                             std::string(withoutPlus(values[1])),
                             std::string(withoutPlus(values[2]))};
     }},
    // The deep view's own options: decimals of any length.
    {{"--centre", "", 2, "REAL IMAG",
      "the centre of the view (pixel 320, 175) as decimals of any length; with --side it is a "
      "view as deep as its decimals go. The values of --region and --param may have any length "
      "too"},
     [](Given& given, std::string_view option, Values values) {
         given.centre = std::pair{decimalValue(option, values[0]), decimalValue(option, values[1])};
     }},
    {{"--side", "", 1, "SIDE", "the imaginary extent of the 350 rows of the --centre view"},
     [](Given& given, std::string_view option, Values values) {
         // Tested as a decimal and never read as a double here, because a side too small for a
         // double would come out as 0.
         if (!isPositiveDecimal(withoutPlus(values[0]))) {
             refuse(std::string(option) + ": '" + std::string(values[0]) +
                    "' is not a decimal number above 0");
         }
         given.side = std::string(withoutPlus(values[0]));
     }},
    {{"--standard-view", "", 0, "",
      "the default region: the overview map's region for mandelbrot and dragonland, the "
      "standard view with its point symmetry for julia and dragon"},
     [](Given& given, std::string_view, Values) { given.standardView = true; }},
    {{"--param", "", 2, "REAL IMAG",
      "c of the Julia set or lambda of the dragon (needed for these two)"},
     [](Given& given, std::string_view option, Values values) {
         // As with --region, the doubles serve the ordinary renderers and the text serves the deep
         // view.
         given.param =
             std::pair{coordinateValue(option, values[0]), coordinateValue(option, values[1])};
         given.paramText =
             std::pair{std::string(withoutPlus(values[0])), std::string(withoutPlus(values[1]))};
     }},
    {{"--iters", "", 1, "N",
      "iteration limit, 1 to 32767 (default 100); in deep arithmetic up to 1000000000"},
     [](Given& given, std::string_view option, Values values) {
         // The range is left to chooseArithmetic(), since the largest limit depends on the
         // arithmetic, which may be given later on the line or follow from the view.
         given.iterations = wholeNumber(option, values[0]);
     }},
    {{"--coloring", "", 1, "C",
      "mandelbrot, dragonland: method1 (default), method2, method3; julia: normal (default), "
      "binary; dragon: normal only"},
     [](Given& given, std::string_view option, Values values) {
         // Any known colouring passes here; whether it suits the kind is decided in
         // checkColoring(), when the kind is known for certain.
         given.coloring = static_cast<ColorChoice>(namedValue(kColoringNames, option, values[0]));
     }},
    {{"--bounds", "", 13, "B2 .. B14",
      "the 13 colour boundaries of method2 or method3, each 0 to N (default: all 0, which "
      "colours every point outside the set alike); method3 has no boundaries 2 and 3: give 0 "
      "for them"},
     [](Given& given, std::string_view option, Values values) {
         // The values are checked against the iteration limit in checkBoundaries(), as --iters may
         // still follow.
         std::array<int32_t, 13> bounds{};
         for (size_t i = 0; i < bounds.size(); ++i) {
             bounds[i] = wholeNumber(option, values[i]);
         }
         given.boundaries = bounds;
     }},
    {{"--from", "", 1, "FILE",
      "a poster of the picture of the screen file FILE (a saved picture or an overview map): "
      "its region, parameter, iteration limit, colouring and palette; a deep picture in deep "
      "arithmetic unless --arith says otherwise. An interrupted picture is computed whole; a "
      "mirrored picture cannot be computed again"},
     [](Given& given, std::string_view, Values values) { given.from = std::string(values[0]); }},
    {{"--size", "", 1, "SIZE",
      "a poster: the picture computed anew at WxH pixels (1 to 65535 each), or at N pixels "
      "across the 4:3 the display shows (800: 800x600), over the same region and written with "
      "--png only; 640x350 gives the screen's own pixels, a 4:3 size square pixels (default "
      "640x350)"},
     [](Given& given, std::string_view option, Values values) {
         // A single number takes its height from the 4:3 shape, so 800 gives 800 x 600; WxH is
         // taken as written.
         given.size = sizeValue(option, values[0], poster::kLargestSide).of(kShownShape);
     }},
    {{"--samples", "", 1, "N",
      "a poster with N x N samples a pixel (1 to 8, default 1), averaged in linear light; with "
      "1 the PNG holds the picture's 16 colours"},
     [](Given& given, std::string_view option, Values values) {
         given.samples = countValue(option, values[0], 1, poster::kMostSamples);
     }},
    {{"--square", "", 0, "",
      "a poster of square pixels, as a movie's frames are: its height spans the side, its width "
      "W/H times it, about the centre; without it a poster covers the 4:3 display's region"},
     [](Given& given, std::string_view, Values) { given.square = true; }},
    {{"--threads", "", 1, "N",
      "computing threads, the program's own included (default: one per processor)"},
     [](Given& given, std::string_view option, Values values) {
         // Never below 1 when given, which leaves 0 free to mean that the option was absent.
         given.threads = static_cast<unsigned>(countValue(option, values[0], 1, kMostThreads));
     }},
    {{"-o", "", 1, "OUT.kxt", "the screen file to write (replaced if it exists)"},
     [](Given& given, std::string_view, Values values) { given.output = std::string(values[0]); }},
    {{"--png", "", 1, "OUT.png", "also a 640 x 480 PNG of the picture"},
     [](Given& given, std::string_view, Values values) { given.png = std::string(values[0]); }},
    // A movie's options.
    {{"--movie", "", 1, "FLIGHT",
      "a movie of the flight file FLIGHT (its format is in the manual page), written with -o"},
     [](Given& given, std::string_view, Values values) { given.flight = std::string(values[0]); }},
    {{"--zoom-from", "", 1, "A.kxt",
      "a movie from the view of the screen file A.kxt (or \"overview\", the overview of the "
      "kind with the other file's settings) to that of --zoom-to"},
     [](Given& given, std::string_view, Values values) {
         given.zoomFrom = std::string(values[0]);
     }},
    {{"--zoom-to", "", 1, "B.kxt",
      "the screen file whose view a movie ends at, or \"overview\" (the default)"},
     [](Given& given, std::string_view, Values values) { given.zoomTo = std::string(values[0]); }},
    {{"--seconds", "", 1, "S", "the length of a movie from --zoom-from to --zoom-to"},
     [](Given& given, std::string_view option, Values values) {
         const double seconds = coordinateValue(option, values[0]);
         // Written as a negated comparison so that a NaN, for which every comparison is false,
         // would be refused as well.
         if (!(seconds > 0.0) || seconds > kMostSeconds) {
             refuse(std::string(option) + ": '" + std::string(values[0]) +
                    "' is not a time above 0 (at most a day)");
         }
         given.seconds = seconds;
     }},
    {{"--format", "", 1, "F",
      "a movie's format whatever the name of -o: mp4 (H.264), webm (VP9), mkv (lossless FFV1) "
      "or frames (a folder of PNG frames); by default the name's extension, or frames for a "
      "name ending in /"},
     [](Given& given, std::string_view, Values values) { given.format = std::string(values[0]); }},
    {{"--fps", "", 1, "N", "a movie's frames a second, 1 to 240 (default 60)"},
     [](Given& given, std::string_view option, Values values) {
         given.fps = countValue(option, values[0], 1, kMostFps);
     }},
    {{"--quality", "", 1, "Q",
      "a movie's constant rate factor, lower is better: mp4 0 to 51 (default 20), webm 0 to "
      "63 (default 32); mkv and frames are lossless"},
     [](Given& given, std::string_view option, Values values) {
         // The format may not be known yet, so the range is that of webm, the wider of the two
         // scales.
         given.quality = countValue(option, values[0], 0, kMostQuality);
     }},
    {{"--verbose", "", 0, "",
      "each frame's time, view (the exact decimals --centre and --side take) and region (the "
      "corner and side --region takes; a Julia set's or dragon's standard view, mirrored as on "
      "the screen, says standard-view; a frame computed in deep arithmetic says deep) on "
      "standard error"},
     [](Given& given, std::string_view, Values) { given.verbose = true; }},
});

// The reverse of reading --kind, for messages that name the kind as the user would type it.
std::string kindName(int16_t kind) {
    return std::string(nameOf(kKindNames, kind));
}

std::string coloringName(ColorChoice choice) {
    return std::string(describe(choice, false).optionName);
}

// The picture options cannot go with `source` (--map or --from), which fixes them: `why`.
void refusePictureOptions(const Given& given, std::string_view source, std::string_view why) {
    // Options are tried one after the other, so the message names the first conflict in the order
    // below, not in the order of the command line.
    const auto refuseIf = [&](bool present, std::string_view option) {
        if (present) {
            refuse(std::string(option) + " cannot be used with " + std::string(source) + ": " +
                   std::string(why));
        }
    };
    refuseIf(given.kind.has_value(), "--kind");
    // --map passes itself as the source and must not be refused for being present.
    refuseIf(given.map.has_value() && source != "--map", "--map");
    refuseIf(given.region.has_value(), "--region");
    refuseIf(given.centre.has_value(), "--centre");
    refuseIf(given.side.has_value(), "--side");
    refuseIf(given.param.has_value(), "--param");
    refuseIf(given.iterations.has_value(), "--iters");
    refuseIf(given.coloring.has_value(), "--coloring");
    refuseIf(given.boundaries.has_value(), "--bounds");
    // --arith, --threads, --size and --samples are left out of this list: they say how a picture
    // is computed and not which one, and a movie or a --from poster accepts them.
    refuseIf(given.standardView, "--standard-view");
}

// Returns the colouring to use for the kind: the default when none was given, otherwise the given
// one if the kind offers it. With no --coloring, a kind coloured by methods gets method1 and the
// others get normal.
ColorChoice checkColoring(int16_t kind, std::optional<ColorChoice> coloring) {
    const KindColoring rule = describe(*computedKind(kind)).coloring;
    if (!coloring) {
        return rule == KindColoring::Methods ? ColorChoice::Method1 : ColorChoice::Normal;
    }
    // A kind always coloured by its interior takes "normal" for it.
    const std::span<const ColorChoice> offered = colorChoicesFor(kind);
    // An interior kind is tested against normal directly and not against the offered list, so
    // "--coloring normal" is accepted for it while method1 is refused.
    const bool valid = rule == KindColoring::Interior
                           ? *coloring == ColorChoice::Normal
                           : std::find(offered.begin(), offered.end(), *coloring) != offered.end();
    if (!valid) {
        // The starting text serves the interior kinds; the switch replaces it for the other two
        // rules.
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

// Turns the thirteen numbers into stored boundaries. maxIterations must be the final limit of the
// request, so this has to run after chooseArithmetic().
Boundaries checkBoundaries(const std::array<int32_t, 13>& given, ColorChoice coloring,
                           int16_t maxIterations) {
    if (!describe(coloring, false).editsBounds) {
        refuse("--bounds: only method2 and method3 use colour boundaries");
    }
    // The number of the first boundary that the colouring's routine uses; the ones before it exist
    // in the record but may not carry a value.
    const int16_t first = firstColorBound(colorSelectionFor(coloring, 0).colorFn);
    Boundaries bounds{};
    for (size_t i = 0; i < given.size(); ++i) {
        const int32_t value = given[i];
        const std::string name = "B" + std::to_string(i + 2);
        // Besides keeping the boundary within the limit, this makes the later cast to int16_t
        // exact, since maxIterations is itself an int16_t. With a limit of 100, B5 = 101 is
        // refused and 100 is accepted.
        if (value < 0 || value > maxIterations) {
            refuse("--bounds: " + name + " = " + std::to_string(value) + " is outside 0.." +
                   std::to_string(maxIterations));
        }
        // The index is two behind the boundary's number: i = 1 is B3, which method3 lacks, so a 7
        // there is refused and a 0 goes through.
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
    // Any one of the three is enough for a poster. --square merely changes the shape of one, so
    // alone it is refused instead of being ignored.
    if (!given.size && !given.samples && !given.from) {
        if (given.square) {
            refuse("--square goes with a poster only (--size, --samples or --from)");
        }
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
    // Without --size the width and height stay at the defaults of PosterRequest.
    if (given.size) {
        poster.width = given.size->width;
        poster.height = given.size->height;
    }
    poster.samples = given.samples.value_or(1);
    // An empty name tells the later steps that the picture comes from the options and not from a
    // screen file.
    poster.from = given.from.value_or("");
    poster.squarePixels = given.square;
    return poster;
}

// --movie, --zoom-from and --zoom-to make a movie; the flight or the screen files define its
// pictures.
std::optional<MovieOptions> checkMovie(const Given& given) {
    // --zoom-to alone is enough: "--zoom-to B.kxt --seconds 10" is a ten-second movie from the
    // overview to the view of B.kxt.
    const bool planned = given.zoomFrom || given.zoomTo;
    if (!given.flight && !planned) {
        // Without a movie these options would have no effect, so they are refused rather than
        // dropped silently.
        const auto alone = [](bool present, std::string_view option) {
            if (present) {
                refuse(std::string(option) + " goes with a movie only (--movie or --zoom-from)");
            }
        };
        alone(given.seconds.has_value(), "--seconds");
        alone(given.format.has_value(), "--format");
        alone(given.fps.has_value(), "--fps");
        alone(given.quality.has_value(), "--quality");
        alone(given.verbose, "--verbose");
        return std::nullopt;
    }
    if (given.flight && planned) {
        refuse("give either --movie or --zoom-from/--zoom-to, not both");
    }
    const std::string_view source = given.flight ? "--movie" : "--zoom-from";
    // Runs before the test for -o, so someone who mixes picture and movie options is told of the
    // conflict first.
    refusePictureOptions(given, source, "the movie's views define the pictures");
    if (given.from || given.png) {
        refuse(std::string(given.from ? "--from" : "--png") + " cannot be used with " +
               std::string(source) + ": a movie is written with -o");
    }
    if (!given.output) {
        refuse("-o OUT (.mp4, .webm, .mkv or FOLDER/) is needed for a movie");
    }
    MovieOptions movie;
    if (given.flight) {
        // The two sorts of movie treat --seconds in opposite ways: a flight brings its own times,
        // a zoom cannot be planned without a length.
        if (given.seconds) {
            refuse("--seconds: a flight file has its own times");
        }
        movie.flight = *given.flight;
    } else {
        movie.zoomFrom = given.zoomFrom.value_or("overview");
        movie.zoomTo = given.zoomTo.value_or("overview");
        // Catches both the words typed out and the defaults filled in just above; two overviews
        // would leave no file to take the kind and settings from.
        if (movie.zoomFrom == "overview" && movie.zoomTo == "overview") {
            refuse("--zoom-from and --zoom-to: one of them is a screen file");
        }
        if (!given.seconds) {
            refuse("--seconds S is needed for a movie from --zoom-from to --zoom-to");
        }
        movie.seconds = *given.seconds;
    }
    // Size and frame rate keep the defaults of MovieOptions unless given.
    if (given.size) {
        movie.width = given.size->width;
        movie.height = given.size->height;
    }
    movie.samples = given.samples.value_or(1);
    movie.format = given.format.value_or("");
    movie.fps = given.fps.value_or(movie.fps);
    // Stays empty when not given, because the default differs between the formats.
    movie.quality = given.quality;
    movie.verbose = given.verbose;
    return movie;
}

// The exact view the options give, when they give one: --centre and --side, the decimals of
// --region, or the region of the overview map; the parameter's decimals; the limit.
std::optional<DeepView> exactView(const Given& given, int16_t kind, const Region* region,
                                  int32_t iterations) {
    // The sources are tried from the most to the least explicit, and the order matters: check()
    // may have put the overview's region in the request, which must not win over --centre or
    // --region.
    std::optional<DeepView> view;
    if (given.centre) {
        view.emplace();
        view->kind = *computedKind(kind);
        view->centreRe = given.centre->first;
        view->centreIm = given.centre->second;
        // The side can be dereferenced because check() has already refused a --centre without
        // --side.
        view->side = *given.side;
    } else if (given.regionText) {
        for (const std::string& text : *given.regionText) {
            // The doubles were read by other rules, so the text is tested again as a decimal
            // before exact arithmetic takes it. This happens in every arithmetic, since the view
            // is built before the arithmetic is chosen.
            if (!isDecimal(text)) {
                refuse("--region: '" + text + "' is not a decimal number");
            }
        }
        const auto& [re, im, side] = *given.regionText;
        view = viewFromCorner(*computedKind(kind), re, im, side);
    } else if (region != nullptr) {
        // Reached for a parameter plane without --region or --centre; the state carries just the
        // kind and region that the conversion starts from.
        FractalState state;
        state.fractalType = kind;
        setRegion(state, *region);
        view = deep::deepViewOf(state);
    } else {
        // A Julia set or dragon in its standard view has no exact view, and the caller has to cope
        // with an empty result.
        return std::nullopt;
    }
    if (given.paramText) {
        for (const std::string& text : {given.paramText->first, given.paramText->second}) {
            if (!isDecimal(text)) {
                refuse("--param: '" + text + "' is not a decimal number");
            }
        }
        view->paramRe = given.paramText->first;
        view->paramIm = given.paramText->second;
    }
    // Stored unchecked; chooseArithmetic() tests the limit before it uses the view for computing.
    view->maxIterations = iterations;
    return view;
}

// Deep arithmetic when asked for, or, without --arith, where the picture needs it (its steps
// finer than a double places, or its limit above 32767); then the record holds the nearest
// doubles of the exact view. Without it the limit is the dialog's.
void chooseArithmetic(const Given& given, int32_t iterations, RenderRequest& request) {
    // Built even when the result is an ordinary picture, because its steps decide whether deep
    // arithmetic is needed.
    const std::optional<DeepView> view =
        exactView(given, request.kind, request.region ? &*request.region : nullptr, iterations);
    // A given --arith settles the matter, even float for a very fine view. Otherwise the limit
    // must lie in the deep range before needsDeep() is asked: --iters 0 or 2000000000 ends up as
    // not deep and is refused just below.
    const bool deep = given.arithmetic
                          ? *given.arithmetic == Arithmetic::Deep
                          : view && iterations >= 1 && iterations <= deep::kMostIterations &&
                                deep::needsDeep(*view, kPictureColumns, kPictureRows);
    if (!deep) {
        // This also catches a limit of 40000 for a Julia set in its standard view: it has no exact
        // view, so it cannot move to deep arithmetic.
        if (!isIterationLimit(iterations)) {
            refuse("--iters: " + std::to_string(iterations) + " is outside 1.." +
                   std::to_string(kLargestIterations) + " (up to " +
                   std::to_string(deep::kMostIterations) + " with --arith deep)");
        }
        // The cast keeps the value, as the limit has just been found to be no more than 32767.
        request.maxIterations = static_cast<int16_t>(iterations);
        // --centre gave no doubles, so the region is taken from the exact view; for a parameter
        // plane this replaces the overview's region that check() had filled in.
        if (given.centre) {
            request.region = deep::nearestState(*view).region;
        }
        return;
    }
    // Happens with --arith deep for a Julia set or dragon when no region or centre was given.
    if (!view) {
        refuse("--arith deep needs the view: --centre and --side, or --region");
    }
    // Needed for an explicit --arith deep; the automatic choice has tested the same range already.
    if (iterations < 1 || iterations > deep::kMostIterations) {
        refuse("--iters: " + std::to_string(iterations) + " is outside 1.." +
               std::to_string(deep::kMostIterations));
    }
    FractalState record;
    setRecordOf(*view, record);
    request.arithmetic = Arithmetic::Deep;
    // The renderer's exact view keeps the full limit and all decimals, while the fields below hold
    // what fits the ordinary record.
    request.deep = view;
    request.region = Region{record.realStart, record.imagStart, record.imagSide};
    // A parameter plane has no parameter of its own, so its two fields keep their defaults.
    if (!isParameterPlane(request.kind)) {
        request.paramReal = record.paramReal;
        request.paramImag = record.paramImag;
    }
    request.maxIterations = record.maxIterations;
}

// Builds the request in an order that later steps depend on: movie, poster, the source of the
// picture, region and parameter, then arithmetic, and colouring last because it needs the final
// iteration limit. Warnings are for requests that are accepted all the same.
RenderRequest check(const Given& given, std::vector<std::string>& warnings) {
    RenderRequest request;
    request.movie = checkMovie(given);
    // A movie returns with its own options, arithmetic, threads and output; kind, region and
    // colouring stay unset, as the flight or the screen files supply them.
    if (request.movie) {
        request.arithmetic = given.arithmetic.value_or(Arithmetic::Float);
        request.threads = given.threads.value_or(0);
        request.output = *given.output;
        return request;
    }
    // Settled before the test for -o below, because a poster is the one still picture that does
    // without a screen file.
    request.poster = checkPoster(given);
    request.png = given.png.value_or("");
    request.threads = given.threads.value_or(0);
    if (given.from) {
        refusePictureOptions(given, "--from", "the screen file defines the picture");
        request.arithmetic = given.arithmetic.value_or(Arithmetic::Float);
        // Float is also the default, so this flag is what separates a typed "--arith float" from
        // no --arith; a deep picture from a file is computed deep in the second case.
        request.arithmeticGiven = given.arithmetic.has_value();
        return request;
    }
    // Equal means both or neither, and either way there is not exactly one source for the picture.
    if (given.kind.has_value() == given.map.has_value()) {
        refuse(given.kind ? "give either --kind or --map, not both"
                          : "--kind, --map or --from is needed");
    }
    if (!given.output && !request.poster) {
        refuse("-o OUT.kxt is needed");
    }
    // Provisional for a --kind picture: chooseArithmetic() changes it to deep when the view calls
    // for it.
    request.arithmetic = given.arithmetic.value_or(Arithmetic::Float);
    request.output = given.output.value_or("");
    if (given.map) {
        refusePictureOptions(given, "--map", "the overview maps have fixed settings");
        if (request.arithmetic == Arithmetic::Deep) {
            refuse("--arith deep cannot be used with --map: the overview maps have fixed settings");
        }
        // The flag and the kind are enough here; region, limit and colouring are fixed for a map,
        // so none of the steps below apply.
        request.overviewMap = true;
        request.kind = *given.map;
        return request;
    }

    request.kind = *given.kind;
    const bool parameterPlane = isParameterPlane(request.kind);
    if (given.region && given.standardView) {
        refuse("--region and --standard-view exclude each other");
    }
    // Unequal means that one of the pair is missing; exactView() relies on having both.
    if (given.centre.has_value() != given.side.has_value()) {
        refuse(given.centre ? "--centre needs --side" : "--side needs --centre");
    }
    if (given.centre && (given.region || given.standardView)) {
        refuse(std::string("--centre and --side exclude ") +
               (given.region ? "--region" : "--standard-view"));
    }
    request.region = given.region;
    if (parameterPlane) {
        if (given.param) {
            refuse("--param: " + kindName(request.kind) +
                   " sweeps its parameter over the region; give --region instead");
        }
        if (!request.region) {
            // The default is the view of the map that belongs to this kind. It must be in place
            // before chooseArithmetic(), which takes its exact view from it. For a Julia set or
            // dragon an empty region is kept and stands for the standard view.
            request.region = describe(describe(*computedKind(request.kind)).map).view;
        }
    } else {
        if (!given.param) {
            refuse("--param REAL IMAG is needed for " + kindName(request.kind));
        }
        // The doubles nearest to what was typed; in deep arithmetic they are replaced by those of
        // the record.
        request.paramReal = given.param->first;
        request.paramImag = given.param->second;
    }

    const int32_t iterations = given.iterations.value_or(kDefaultIterations);
    // Sets the final region and maxIterations, so the boundaries can be checked only after it.
    chooseArithmetic(given, iterations, request);

    // Called for interior kinds too, so that an unsuitable --coloring is refused, although the
    // result is not stored for them.
    const ColorChoice coloring = checkColoring(request.kind, given.coloring);
    if (describe(*computedKind(request.kind)).coloring != KindColoring::Interior) {
        request.coloring = coloring;
    }
    if (given.boundaries) {
        request.boundaries = checkBoundaries(*given.boundaries, coloring, request.maxIterations);
    } else if (describe(coloring, false).editsBounds) {
        request.boundaries = Boundaries{};
    }
    // True for zeros filled in above and for thirteen zeros typed by the user; method1 has no
    // boundaries here and gives no warning.
    if (request.boundaries && *request.boundaries == Boundaries{}) {
        warnings.push_back("--coloring " + coloringName(coloring) +
                           " with every boundary 0 colours all points outside the set alike; "
                           "--bounds B2 .. B14 sets the boundaries");
    }
    return request;
}

}  // namespace

std::string arithmeticName(Arithmetic arithmetic) {
    // Uses the table that reads --arith, so the reports name an arithmetic by the word the user
    // would type.
    return std::string(nameOf(kArithmetics, static_cast<int16_t>(arithmetic)));
}

std::string renderUsage(std::string_view program) {
    // The program's name is put into each usage line, and the option list comes from the table the
    // parser uses, so the help cannot list an option that the parser does not have.
    const std::string name(program);
    return "Usage: " + name + " --kind KIND [OPTIONS] -o OUT.kxt [--png OUT.png]\n" +  //
           "       " + name + " --map MAP [--arith ARITH] -o OUT.kxt [--png OUT.png]\n" +
           "       " + name + " (--kind KIND ... | --map MAP | --from FILE) [--arith ARITH]\n" +
           "              --size WxH [--samples N] --png OUT.png\n" + "       " + name +
           " (--movie FLIGHT | --zoom-from A.kxt [--zoom-to B.kxt] --seconds S)\n" +
           "              [--size WxH] [--fps N] -o OUT.mp4|OUT.webm|OUT.mkv|FOLDER/\n" + R"(
Computes one picture without a window, with Ixoral's own renderers and colouring, and writes
the screen file that Ixoral saves after computing the same picture through its menus in a
freshly started program (default palette, colour boundaries 0 unless given); or a poster of a
picture at any size; or a movie whose every frame is the poster of its own view (1920x1080 by
default), along a flight or between two views, the side changing exponentially and the centre
moving so that the motion looks steady. SIGINT or SIGTERM ends a movie with the frames so far.

)" + optionsHelp(kOptions) +
           R"(
Each option's value may also follow it as --option=VALUE. The time taken in milliseconds (with
the threads that computed and the processor time of them all), the iterations computed and the
iterations plain iteration would have needed (period detection completes a periodic point
without iterating it to the limit), each with its rate, and the arithmetic that computed the
picture are printed on standard error (pixels
per second for a poster, with a progress bar while it is computed when standard error is a
terminal). Integer arithmetic warns where its step falls below 2^-24, the finest that 8.24
fixed point tells apart. A screen file of a deep picture holds its exact view after the
picture; a damaged one is said and the picture taken as a plain one. The outputs are looked at
before the work. Exit status: 0 done, 1 the
files could not be written or the picture cannot be computed again, 2 bad arguments (a region
in a --from file too), or -o, --png and --from naming one file.
)";
}

RenderArguments parseRenderArguments(std::span<const std::string> args) {
    RenderArguments parsed;
    Given given;
    // Fills the Given as a side effect and tells whether to run or to answer help or version.
    parsed.outcome = readCommandLine(kOptions, args, given);
    // Combinations are checked for a real run only, so --help works without --kind or -o; the
    // request then keeps its defaults and must not be used.
    if (parsed.outcome == Outcome::Run) {
        parsed.request = check(given, parsed.warnings);
    }
    return parsed;
}

}  // namespace ixoral::cli
