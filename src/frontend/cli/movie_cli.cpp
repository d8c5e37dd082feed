/*
 * Makes a movie out of the parsed render options: a flight file, or a zoom between two views,
 * becomes a MovieRequest that writeMovie carries out. runMovie settles format, quality and output
 * name first, so that a bad command is refused before a flight is read or a frame computed.
 * planMovie then fills the keys and, index by index, the pictures that supply their settings.
 * Callbacks in the request report progress, print frames and ask for a stop; some capture locals
 * of runMovie by reference, so the request must not outlive it.
 */
#include "frontend/cli/movie_cli.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "frontend/cli/command_line.h"
#include "frontend/cli/output_check.h"
#include "frontend/cli/poster_batch.h"
#include "frontend/cli/progress_bar.h"
#include "frontend/cli/render_cli.h"
#include "frontend/cli/render_options.h"
#include "frontend/movie/flight_picture.h"
#include "frontend/movie/flight_view.h"
#include "frontend/movie/movie_render.h"
#include "frontend/poster/background_poster.h"
#include "platform/files/file_system.h"
#include "platform/host/events.h"
#include "platform/keyboard/stop_signals.h"

namespace ixoral::cli {

namespace {

// Stands where a file name could: a screen file of this very name has to be given as ./overview.
constexpr std::string_view kOverview = "overview";

// A --format name wins over the extension of the output. A known format that is not moving is
// refused like an unknown one.
const output::OutputFormat& formatOf(const MovieOptions& options, const std::string& output) {
    const output::OutputFormat* format = options.format.empty()
                                             ? output::formatOfPath(output, true)
                                             : output::formatNamed(options.format);
    if (format == nullptr || !format->moving) {
        refuse(options.format.empty()
                   ? "-o: '" + output + "' names no movie format (" + output::formatList(true) + ")"
                   : "--format: '" + options.format + "' is no movie format (mp4, webm, mkv, " +
                         "frames)");
    }
    return *format;
}

// The key pictures of a flight, each through the checks of a picture on the command line.
poster::PosterPicture keyPicture(const movie::FlightKey& key) {
    // The key is written out as option words and parsed again, so a flight file meets the same
    // limits and defaults as the command line. A parameter, colouring or bounds that the key lacks
    // is left out here too.
    std::vector<std::string> args = {"--kind",  std::string(describe(key.kind).optionName),
                                     "--arith", key.arith,
                                     "--iters", std::to_string(key.maxIterations)};
    if (key.param) {
        // to_chars adds no terminator; the zeros that fill the array end the text, and 64 exceeds
        // the longest form it writes for a double. That form reads back as the same number.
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
    args.insert(args.end(), {"--size", "1x1", "--png", "unused.png"});
    RenderArguments parsed;
    try {
        parsed = parseRenderArguments(args);
    } catch (const UsageError& error) {
        refuse("line " + std::to_string(key.line) + ": " + error.message);
    }
    const poster::PictureOrRefusal picture = posterPictureOf(parsed.request);
    if (!picture.picture) {
        refuse("line " + std::to_string(key.line) + ": " + picture.refusal);
    }
    poster::PosterPicture made = *picture.picture;
    made.palette = key.palette;
    return made;
}

poster::PosterPicture screenPicture(const std::string& path, Arithmetic arithmetic) {
    // Fills in just the arithmetic and the source file, leaving the other request fields at their
    // defaults. Failures are runtime_error, not UsageError: the fault is in a file, and runMovie
    // answers with status 1.
    RenderRequest request;
    request.arithmetic = arithmetic;
    request.poster = PosterRequest{};
    request.poster->from = path;
    const poster::PictureOrRefusal picture = posterPictureOf(request);
    if (!picture.picture) {
        throw std::runtime_error(picture.refusal);
    }
    if (const std::optional<std::string> why = unusablePicture(*picture.picture)) {
        throw std::runtime_error(path + ": " + *why);
    }
    return *picture.picture;
}

// A flight file whole (an hour recorded at 60 views a second is some 40 MB).
constexpr size_t kMostFlightBytes = size_t{256} << 20;

std::string readText(platform::FileSystem& files, const std::string& path) {
    std::unique_ptr<platform::File> file = files.open(path, platform::FileMode::Read);
    if (!file) {
        throw std::runtime_error("cannot open " + path + ": " + files.reason());
    }
    std::string text;
    std::array<char, 1 << 16> block{};
    for (;;) {
        // A block that comes back short means the end or an error, which are told apart after the
        // loop.
        const size_t got = file->read(block.data(), block.size());
        text.append(block.data(), got);
        // Tested per block, so an endless input is given up at most one block past the limit.
        if (text.size() > kMostFlightBytes) {
            throw std::runtime_error(path + " is too long for a flight (more than 256 MB)");
        }
        if (got < block.size()) {
            break;
        }
    }
    const int error = file->error() ? file->lastError() : 0;
    file->close();
    if (error != 0) {
        throw std::runtime_error("cannot read " + path + ": " + std::strerror(error));
    }
    return text;
}

// The flight and its key pictures.
void planMovie(const MovieOptions& options, Arithmetic arithmetic, platform::FileSystem& files,
               movie::MovieRequest& request) {
    // Either branch leaves one key picture for each key, in the same order; runMovie indexes both
    // lists together.
    if (!options.flight.empty()) {
        const movie::ParsedFlight parsed = movie::parseFlight(readText(files, options.flight));
        if (const auto* error = std::get_if<movie::FlightError>(&parsed)) {
            throw std::runtime_error(options.flight + ":" + std::to_string(error->line) + ": " +
                                     error->reason);
        }
        request.flight = std::get<movie::Flight>(parsed);
        // The last key that was parsed. It points into request.flight.keys, which does not change
        // in the loop. A thousand recorded views with one setting thus cost one parse.
        const movie::FlightKey* before = nullptr;
        for (const movie::FlightKey& key : request.flight.keys) {
            // A recorded flight changes little but its view from key to key.
            if (before != nullptr && movie::sameSettings(key, *before)) {
                request.keyPictures.push_back(request.keyPictures.back());
                continue;
            }
            try {
                request.keyPictures.push_back(keyPicture(key));
            } catch (const UsageError& refusal) {
                // Turned into a runtime_error so that it is reported as a bad input with status 1,
                // not as bad usage.
                throw std::runtime_error(options.flight + ": " + refusal.message);
            }
            before = &key;
        }
        return;
    }
    const bool fromFile = options.zoomFrom != kOverview;
    const poster::PosterPicture file =
        screenPicture(fromFile ? options.zoomFrom : options.zoomTo, arithmetic);
    // With a single file, both ends take their settings from it and differ in view and time only.
    const poster::PosterPicture other = options.zoomFrom != kOverview && options.zoomTo != kOverview
                                            ? screenPicture(options.zoomTo, arithmetic)
                                            : file;
    if (other.fractalType != file.fractalType) {
        throw std::runtime_error("--zoom-from and --zoom-to: the two pictures are of two kinds");
    }
    // From A to B: first is A, last is B. From the overview to B: both are made from B, and first
    // gets the overview. From A to the overview: both are made from A, and last gets it.
    movie::FlightKey first = movie::keyOfPicture(fromFile ? file : other, 0.0);
    movie::FlightKey last = movie::keyOfPicture(fromFile ? other : file, options.seconds);
    if (!fromFile) {
        first.view = movie::overviewOf(first.kind);
    } else if (options.zoomTo == kOverview) {
        last.view = movie::overviewOf(first.kind);
    }
    request.flight.keys = {first, last};
    request.keyPictures = {fromFile ? file : other, fromFile ? other : file};
}

std::string fixed(double value, int decimals) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
    return text.data();
}

// The shortest digits that read back as the same double, so 0.1 prints as 0.1. result.ptr marks
// the end because no terminator is written.
std::string exact(double value) {
    std::array<char, 64> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::string(text.data(), result.ptr);
}

}  // namespace

int runMovie(std::string_view program, const RenderRequest& render, std::ostream& err,
             bool errIsTerminal, platform::FileSystem& files) {
    const MovieOptions& options = *render.movie;
    const output::OutputFormat* format = nullptr;
    try {
        format = &formatOf(options, render.output);
        // A worst of 0 marks a lossless format. Asked first, since the range test below would
        // otherwise speak of 0..0.
        if (options.quality && format->quality.worst == 0) {
            refuse("--quality: " + std::string(format->name) + " is lossless");
        }
        if (options.quality && *options.quality > format->quality.worst) {
            refuse("--quality: " + std::to_string(*options.quality) + " is outside 0.." +
                   std::to_string(format->quality.worst) + " for " + std::string(format->name));
        }
    } catch (const UsageError& refusal) {
        return reportUsageError(program, refusal.message, err);
    }
    std::vector<NamedFile> inputs;
    // An unset path is empty, and the overview word names no file, so neither is an input to
    // protect.
    for (const std::string* input : {&options.flight, &options.zoomFrom, &options.zoomTo}) {
        if (!input->empty() && *input != kOverview) {
            inputs.push_back({"the input", *input});
        }
    }
    if (format->destination == output::Destination::File) {
        const std::vector<NamedFile> outputs = {{"-o", render.output}};
        if (const std::optional<OutputRefusal> refusal = checkOutputs(files, inputs, outputs)) {
            err << program << ": " << refusal->message << "\n";
            return refusal->status;
        }
    }
    movie::MovieRequest request;
    try {
        planMovie(options, render.arithmetic, files, request);
    } catch (const std::exception& error) {
        err << program << ": " << error.what() << "\n";
        return 1;
    } catch (const platform::DeviceErrorEvent& event) {
        err << program
            << ": cannot read the movie's input: device error: " << std::strerror(event.error)
            << "\n";
        return 1;
    }
    request.size = {options.width, options.height};
    request.samples = options.samples;
    request.deep = render.arithmetic == Arithmetic::Deep;
    // The deepest views of a flight are among its keys.
    for (size_t i = 0; i < request.keyPictures.size(); ++i) {
        // A copy: the region set for this test must not reach the request. Deep pictures are
        // skipped, as the fixed-point limit does not concern them.
        poster::PosterPicture picture = request.keyPictures[i];
        if (request.deep || picture.deep) {
            continue;
        }
        picture.region =
            movie::regionOfView(request.flight.keys[i].kind, request.flight.keys[i].view);
        picture.customRegion = 1;
        picture.squarePixels = true;
        // Samples multiply the points across: 1920 pixels with 2 samples make 3840, so the steps
        // tested are half as wide. One warning is enough, hence the break.
        if (!picture.useFloat && poster::belowFixedFloor(picture, options.width * options.samples,
                                                         options.height * options.samples)) {
            warnFixedFloor(program, err);
            break;
        }
    }
    request.format = format;
    request.settings.fps = options.fps;
    request.settings.quality = options.quality.value_or(format->quality.standard);
    request.path = render.output;
    // With --verbose the bar is off, as it would mix with the frame lines on the same stream.
    ProgressBar bar(err, errIsTerminal && !options.verbose, "frames");
    request.progress = [&bar](int32_t done, int32_t total) { bar.update(done, total); };
    if (options.verbose) {
        request.frameStarted = [&err](const movie::MovieFrame& frame) {
            const Region region = poster::shownRegion(frame.picture);
            err << "frame " << frame.index << " at " << exact(frame.seconds) << " centre "
                << frame.view.centreReal << " " << frame.view.centreImag << " side "
                << frame.view.side << " region " << exact(region.realStart) << " "
                << exact(region.imagStart) << " " << exact(region.imagSide)
                << (frame.picture.customRegion == 0 ? " standard-view" : "")
                << (frame.picture.deep ? " deep" : "") << "\n";
        };
    }
    // While the frames are computed, a signal stops the movie; once they are, it ends the
    // command as it would have.
    std::optional<platform::StopSignals> stopSignals;
    // Created after the inputs are read, so until here a signal has its usual effect. It is an
    // optional so that `computed` can destroy it before runMovie returns.
    stopSignals.emplace();
    request.stop = [] { return platform::StopSignals::requested(); };
    request.computed = [&stopSignals] { stopSignals.reset(); };
    WorkerPool pool;
    if (render.threads != 0) {
        pool.setThreadCount(render.threads);
    }
    movie::MovieResult result;
    try {
        result = movie::writeMovie(request, pool, files);
    } catch (const std::exception& error) {
        // Joins the errors that writeMovie returns, so the bar is finished before either kind is
        // printed.
        result.error = error.what();
    }
    bar.finish();
    if (!result.error.empty()) {
        err << program << ": " << result.error << "\n";
        return 1;
    }
    err << program << ": " << render.output << ": " << result.frames << " frames of "
        << options.width << " x " << options.height << " (" << format->description << ", "
        << options.fps << " frames/s)";
    // A stop by signal is no error: the frames made so far are reported and the status is still 0.
    if (result.stopped) {
        err << ", stopped after " << result.frames << " of " << result.framesPlanned;
    }
    err << " in " << fixed(result.seconds, 3) << " s";
    // A time of zero has no rate. 300 frames in 12 s print as 25.00 frames/s.
    if (result.seconds > 0.0) {
        err << ", " << fixed(result.frames / result.seconds, 2) << " frames/s";
    }
    err << "\n";
    return 0;
}

}  // namespace ixoral::cli
