#include "frontend/cli/movie_cli.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <set>
#include <vector>

#include "frontend/cli/output_check.h"
#include "frontend/cli/poster_batch.h"
#include "frontend/cli/progress_bar.h"
#include "frontend/cli/render_options.h"
#include "frontend/movie/flight_picture.h"
#include "frontend/movie/flight_view.h"
#include "frontend/movie/movie_render.h"
#include "frontend/poster/background_poster.h"
#include "platform/files/file_system.h"
#include "platform/keyboard/stop_signals.h"
#include "screen_file/screen_file_bytes.h"

namespace ixoral::cli {

namespace {

constexpr int kMostFps = 240;
constexpr double kMostSeconds = 24.0 * 3600.0;
constexpr std::string_view kOverview = "overview";

struct Refusal {
    std::string message;
};

[[noreturn]] void refuse(std::string message) {
    throw Refusal{std::move(message)};
}

struct MovieOptions {
    std::string flight;
    std::string zoomFrom;
    std::string zoomTo;
    std::optional<double> seconds;
    std::string output;
    std::string format;
    int fps = 60;
    std::optional<int> quality;
    poster::PosterSize size{1920, 1080};
    int samples = 1;
    std::string arith = "float";
    unsigned threads = 0;
    bool verbose = false;
};

int wholeNumber(std::string_view option, std::string_view text, int lowest, int highest) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < lowest ||
        value > highest) {
        refuse(std::string(option) + ": '" + std::string(text) + "' is not a whole number " +
               std::to_string(lowest) + ".." + std::to_string(highest));
    }
    return value;
}

MovieOptions parseMovieOptions(std::span<const std::string> args) {
    MovieOptions options;
    std::set<std::string_view> seen;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view option = args[i];
        if (!seen.insert(option).second) {
            refuse(std::string(option) + ": given twice");
        }
        const auto value = [&]() -> std::string_view {
            if (i + 1 >= args.size()) {
                refuse(std::string(option) + ": a value is missing");
            }
            return args[++i];
        };
        if (option == "--movie") {
            options.flight = value();
        } else if (option == "--zoom-from") {
            options.zoomFrom = value();
        } else if (option == "--zoom-to") {
            options.zoomTo = value();
        } else if (option == "--seconds") {
            const std::string_view text = value();
            double seconds = 0.0;
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), seconds);
            if (error != std::errc{} || end != text.data() + text.size() || !(seconds > 0.0) ||
                seconds > kMostSeconds) {
                refuse("--seconds: '" + std::string(text) +
                       "' is not a time above 0 (at most a day)");
            }
            options.seconds = seconds;
        } else if (option == "-o") {
            options.output = value();
        } else if (option == "--format") {
            options.format = value();
        } else if (option == "--fps") {
            options.fps = wholeNumber(option, value(), 1, kMostFps);
        } else if (option == "--quality") {
            options.quality = wholeNumber(option, value(), 0, 63);
        } else if (option == "--size") {
            const std::string_view text = value();
            const std::optional<poster::PosterSize> size = poster::parsePosterSize(text);
            if (!size) {
                refuse("--size: '" + std::string(text) + "' is not WIDTHxHEIGHT with sides 1.." +
                       std::to_string(poster::kLargestSide));
            }
            options.size = *size;
        } else if (option == "--samples") {
            options.samples = wholeNumber(option, value(), 1, poster::kMostSamples);
        } else if (option == "--arith") {
            options.arith = value();
            if (options.arith != "float" && options.arith != "int32" && options.arith != "int16") {
                refuse("--arith: unknown value '" + options.arith +
                       "' (one of float, int32, int16)");
            }
        } else if (option == "--threads") {
            options.threads = static_cast<unsigned>(wholeNumber(option, value(), 1, 1024));
        } else if (option == "--verbose") {
            options.verbose = true;
        } else {
            refuse("'" + std::string(option) + "' does not go with a movie");
        }
    }
    const bool planned = !options.zoomFrom.empty() || !options.zoomTo.empty();
    if (options.flight.empty() == !planned) {
        refuse(planned ? "give either --movie or --zoom-from/--zoom-to, not both"
                       : "--movie FLIGHT or --zoom-from A.kxt is needed");
    }
    if (planned) {
        if (options.zoomFrom.empty()) {
            options.zoomFrom = kOverview;
        }
        if (options.zoomTo.empty()) {
            options.zoomTo = kOverview;
        }
        if (options.zoomFrom == kOverview && options.zoomTo == kOverview) {
            refuse("--zoom-from and --zoom-to: one of them is a screen file");
        }
        if (!options.seconds) {
            refuse("--seconds S is needed for a planned flight");
        }
    } else if (options.seconds) {
        refuse("--seconds: a flight file has its own times");
    }
    if (options.output.empty()) {
        refuse("-o OUT (" + output::formatList(true) + ") is needed");
    }
    return options;
}

const output::OutputFormat& formatOf(const MovieOptions& options) {
    const output::OutputFormat* format = options.format.empty()
                                             ? output::formatOfPath(options.output, true)
                                             : output::formatNamed(options.format);
    if (format == nullptr || !format->moving) {
        refuse(options.format.empty() ? "-o: '" + options.output + "' names no movie format (" +
                                            output::formatList(true) + ")"
                                      : "--format: '" + options.format + "' is no movie format");
    }
    return *format;
}

// The key pictures of a flight, each through the checks of a picture on the command line.
poster::PosterPicture keyPicture(const movie::FlightKey& key) {
    std::vector<std::string> args = {"--kind",  std::string(movie::kindName(key.kind)),
                                     "--arith", key.arith,
                                     "--iters", std::to_string(key.maxIterations)};
    if (key.param) {
        std::array<char, 64> real{};
        std::array<char, 64> imag{};
        std::to_chars(real.data(), real.data() + real.size(), key.param->first);
        std::to_chars(imag.data(), imag.data() + imag.size(), key.param->second);
        args.insert(args.end(), {"--param", real.data(), imag.data()});
    }
    if (!key.coloring.empty()) {
        args.insert(args.end(), {"--coloring", key.coloring});
    }
    if (key.bounds) {
        args.emplace_back("--bounds");
        for (const int16_t bound : *key.bounds) {
            args.push_back(std::to_string(bound));
        }
    }
    // A poster's request, never written: the region comes from the frames' views.
    args.insert(args.end(), {"--size", "1x1", "--png", "-"});
    const ParsedRenderArguments parsed = parseRenderArguments(args);
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        refuse("line " + std::to_string(key.line) + ": " + error->message);
    }
    const poster::PictureOrRefusal picture = posterPictureOf(std::get<RenderRequest>(parsed));
    if (!picture.picture) {
        refuse("line " + std::to_string(key.line) + ": " + picture.refusal);
    }
    poster::PosterPicture made = *picture.picture;
    made.palette = key.palette;
    return made;
}

Arithmetic arithmeticNamed(std::string_view name) {
    return name == "int32"   ? Arithmetic::Int32
           : name == "int16" ? Arithmetic::Int16
                             : Arithmetic::Float;
}

poster::PosterPicture screenPicture(const std::string& path, std::string_view arith) {
    RenderRequest request;
    request.arithmetic = arithmeticNamed(arith);
    request.poster = PosterRequest{};
    request.poster->from = path;
    const poster::PictureOrRefusal picture = posterPictureOf(request);
    if (!picture.picture) {
        throw std::runtime_error(picture.refusal);
    }
    return *picture.picture;
}

std::string readText(platform::FileSystem& files, const std::string& path) {
    const std::optional<std::vector<uint8_t>> bytes = screen_file::readScreenFileBytes(files, path);
    if (!bytes) {
        throw std::runtime_error("cannot open " + path + ": " + files.reason());
    }
    return {bytes->begin(), bytes->end()};
}

// The flight and its key pictures.
void planMovie(const MovieOptions& options, platform::FileSystem& files,
               movie::MovieRequest& request) {
    if (!options.flight.empty()) {
        const movie::ParsedFlight parsed = movie::parseFlight(readText(files, options.flight));
        if (const auto* error = std::get_if<movie::FlightError>(&parsed)) {
            throw std::runtime_error(options.flight + ":" + std::to_string(error->line) + ": " +
                                     error->reason);
        }
        request.flight = std::get<movie::Flight>(parsed);
        for (const movie::FlightKey& key : request.flight.keys) {
            try {
                request.keyPictures.push_back(keyPicture(key));
            } catch (const Refusal& refusal) {
                throw std::runtime_error(options.flight + ": " + refusal.message);
            }
        }
        return;
    }
    const bool fromFile = options.zoomFrom != kOverview;
    const poster::PosterPicture file =
        screenPicture(fromFile ? options.zoomFrom : options.zoomTo, options.arith);
    const poster::PosterPicture other = options.zoomFrom != kOverview && options.zoomTo != kOverview
                                            ? screenPicture(options.zoomTo, options.arith)
                                            : file;
    if (other.fractalType != file.fractalType) {
        throw std::runtime_error("--zoom-from and --zoom-to: the two pictures are of two kinds");
    }
    movie::FlightKey first = movie::keyOfPicture(fromFile ? file : other, 0.0);
    movie::FlightKey last = movie::keyOfPicture(fromFile ? other : file, *options.seconds);
    if (!fromFile) {
        first.view = movie::overviewOf(file.fractalType);
    } else if (options.zoomTo == kOverview) {
        last.view = movie::overviewOf(file.fractalType);
    }
    request.flight.keys = {first, last};
    request.keyPictures = {fromFile ? file : other, fromFile ? other : file};
}

std::string fixed(double value, int decimals) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
    return text.data();
}

std::string exact(double value) {
    std::array<char, 64> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::string(text.data(), result.ptr);
}

}  // namespace

bool asksForMovie(std::span<const std::string> args) {
    for (const std::string& arg : args) {
        if (arg == "--movie" || arg == "--zoom-from" || arg == "--zoom-to") {
            return true;
        }
    }
    return false;
}

std::string movieUsage() {
    return R"(
Movies:
  --movie FLIGHT      a movie of the flight file FLIGHT (see the manual page)
  --zoom-from A.kxt   a movie from the view of the screen file A.kxt (or "overview") ...
  --zoom-to B.kxt     ... to that of B.kxt; "overview" for either (the default of --zoom-to)
                      is the overview of the kind, with the other's settings
  --seconds S         the length of a movie from --zoom-from to --zoom-to
  -o OUT              .mp4 (H.264), .webm (VP9), .mkv (lossless FFV1) or FOLDER/ of PNG frames
  --format F          mp4, webm, mkv or frames, whatever the name of OUT
  --fps N             frames a second, 1 to 240 (default 60)
  --quality Q         the encoder's constant rate factor, lower is better: mp4 0..51
                      (default 20), webm 0..63 (default 32); mkv and frames are lossless
  --size WxH          each frame's size (default 1920x1080); --samples N as for a poster
  --arith ARITH       the arithmetic of the screen files' pictures (default float)
  --verbose           each frame's time, view and region on standard error
Every frame is the poster of its own view, computed anew. SIGINT or SIGTERM ends a movie with
the frames so far (a second one ends the program, leaving nothing).
)";
}

int runMovie(std::string_view program, std::span<const std::string> args, std::ostream& err,
             bool errIsTerminal, platform::FileSystem& files) {
    MovieOptions options;
    const output::OutputFormat* format = nullptr;
    try {
        options = parseMovieOptions(args);
        format = &formatOf(options);
        if (options.quality && format->quality.worst == 0) {
            refuse("--quality: " + std::string(format->name) + " is lossless");
        }
        if (options.quality && *options.quality > format->quality.worst) {
            refuse("--quality: " + std::to_string(*options.quality) + " is outside 0.." +
                   std::to_string(format->quality.worst) + " for " + std::string(format->name));
        }
    } catch (const Refusal& refusal) {
        err << program << ": " << refusal.message << "\n";
        return 2;
    }
    std::vector<NamedFile> inputs;
    for (const std::string* input : {&options.flight, &options.zoomFrom, &options.zoomTo}) {
        if (!input->empty() && *input != kOverview) {
            inputs.push_back({"the input", *input});
        }
    }
    if (format->destination == output::Destination::File) {
        const std::vector<NamedFile> outputs = {{"-o", options.output}};
        if (const std::optional<OutputRefusal> refusal = checkOutputs(files, inputs, outputs)) {
            err << program << ": " << refusal->message << "\n";
            return refusal->status;
        }
    }
    movie::MovieRequest request;
    try {
        planMovie(options, files, request);
    } catch (const std::exception& error) {
        err << program << ": " << error.what() << "\n";
        return 1;
    }
    request.size = options.size;
    request.samples = options.samples;
    request.format = format;
    request.settings.fps = options.fps;
    request.settings.quality = options.quality.value_or(format->quality.standard);
    request.path = options.output;
    ProgressBar bar(err, errIsTerminal && !options.verbose, "frames");
    request.progress = [&bar](int32_t done, int32_t total) { bar.update(done, total); };
    if (options.verbose) {
        request.frameStarted = [&err](const movie::MovieFrame& frame) {
            const Region& region = frame.picture.region;
            err << "frame " << frame.index << " at " << exact(frame.seconds) << " centre "
                << frame.view.centreReal << " " << frame.view.centreImag << " side "
                << frame.view.side << " region " << exact(region.realStart) << " "
                << exact(region.imagStart) << " " << exact(region.imagSide) << "\n";
        };
    }
    const platform::StopSignals stopSignals;
    request.stop = [] { return platform::StopSignals::requested(); };
    WorkerPool pool;
    if (options.threads != 0) {
        pool.setThreadCount(options.threads);
    }
    movie::MovieResult result;
    try {
        result = movie::writeMovie(request, pool, files);
    } catch (const std::exception& error) {
        result.error = error.what();
    }
    bar.finish();
    if (!result.error.empty()) {
        err << program << ": " << result.error << "\n";
        return 1;
    }
    err << program << ": " << options.output << ": " << result.frames << " frames of "
        << options.size.width << " x " << options.size.height << " (" << format->description << ", "
        << options.fps << " frames/s)";
    if (result.stopped) {
        err << ", stopped after " << result.frames << " of " << result.framesPlanned;
    }
    err << " in " << fixed(result.seconds, 3) << " s";
    if (result.seconds > 0.0) {
        err << ", " << fixed(result.frames / result.seconds, 2) << " frames/s";
    }
    err << "\n";
    return 0;
}

}  // namespace ixoral::cli
