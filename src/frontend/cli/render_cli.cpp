/*
 * Runs one render command from its arguments to an exit status. The arguments are parsed into a
 * request, help and warnings are dealt with, and the request then goes down one of three paths: a
 * movie, a poster or a screen file with an optional PNG. The movie path is handed over whole,
 * while the other two share a check of the output names before any computing starts. Messages,
 * reports and progress go to the error stream; the output stream is used for help and version.
 */
#include "frontend/cli/render_cli.h"

#include <array>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "deep/deep_render.h"
#include "frontend/cli/batch_render.h"
#include "frontend/cli/command_line.h"
#include "frontend/cli/movie_cli.h"
#include "frontend/cli/output_check.h"
#include "frontend/cli/poster_batch.h"
#include "frontend/cli/progress_bar.h"
#include "frontend/cli/render_options.h"

namespace ixoral::cli {

namespace {

// `value` in decimal notation with `places` digits after the point.
std::string decimals(double value, int places) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.*f", places, value);
    return text.data();
}

// "N iterations computed, R million/s", with the rate when the time is known.
std::string withRate(uint64_t iterations, std::string_view what, double seconds) {
    std::string text = std::to_string(iterations) + " " + std::string(what);
    // A time of 0 leaves the rate out instead of dividing by it; 50000000 iterations in 2 s add ",
    // 25.00 million/s".
    if (seconds > 0.0) {
        text += ", " + decimals(static_cast<double>(iterations) / seconds / 1e6, 2) + " million/s";
    }
    return text;
}

// Both rates divide by the elapsed time, not by the processor time, so they reflect the gain from
// several threads.
void report(std::string_view program, const RenderRequest& request, const BatchResult& result,
            std::ostream& err) {
    err << program << ": " << request.output << ": " << result.pixels << " pixels in "
        << decimals(result.seconds * 1e3, 2) << " ms (" << result.threads
        << (result.threads == 1 ? " thread, " : " threads, ")
        << decimals(result.processorSeconds * 1e3, 2) << " ms of processor time); "
        << withRate(result.iterations, "iterations computed", result.seconds) << "; "
        << withRate(result.plainIterations, "by plain iteration", result.seconds) << "\n"
        << program << ": " << request.output << ": computed in " << result.arithmetic
        << " arithmetic\n";
}

// The arithmetic a poster is computed in, as the report names it.
std::string posterArithmetic(const poster::PosterPicture& picture, const PosterRequest& size) {
    // Deep arithmetic is named for the grid of samples, not of pixels: 800 pixels across with 4
    // samples each way count as 3200 columns.
    if (picture.deep) {
        return deep::arithmeticName(*picture.deep, size.width * size.samples,
                                    size.height * size.samples);
    }
    if (picture.useFloat) {
        return arithmeticName(Arithmetic::Float);
    }
    // The fixed-point width is not stored by itself; it follows from the kernel, where the two
    // 16-bit ones mean int16 and the rest int32.
    return arithmeticName(picture.kernel == Kernel::Quadratic16 ||
                                  picture.kernel == Kernel::Dragon16
                              ? Arithmetic::Int16
                              : Arithmetic::Int32);
}

int runPoster(std::string_view program, const RenderRequest& request, std::ostream& err,
              bool errIsTerminal, platform::FileSystem& files) {
    const poster::PictureOrRefusal picture = posterPictureOf(request);
    // Without a picture the refusal holds the reason, and nothing below may dereference the
    // picture.
    if (!picture.picture) {
        err << program << ": " << picture.refusal << "\n";
        return 1;
    }
    // A deep picture's region is its exact view, whatever its nearest doubles are.
    if (!request.poster->from.empty() && !picture.picture->deep) {
        // A region read from the file is checked here, and a bad one ends with the status of bad
        // arguments, since the user named that file.
        if (const std::optional<std::string> why = unusablePicture(*picture.picture)) {
            err << program << ": " << request.poster->from << ": " << *why << "\n";
            return kUsageStatus;
        }
    }
    if (!picture.warning.empty()) {
        warn(program, picture.warning, err);
    }
    const PosterRequest& size = *request.poster;
    // The step that matters lies between samples: 4 samples a pixel make it a quarter of the pixel
    // step, so a poster can fall below the floor through its samples alone.
    if (!picture.picture->useFloat &&
        poster::belowFixedFloor(*picture.picture, size.width * size.samples,
                                size.height * size.samples)) {
        warnFixedFloor(program, err);
    }
    // The progress function holds a reference to this bar, so the bar has to outlive the call
    // below.
    ProgressBar bar(err, errIsTerminal);
    const PosterBatchResult result = renderPosterBatch(
        request, *picture.picture, [&bar](int32_t done, int32_t total) { bar.update(done, total); },
        files);
    // Wiped before the error or the report is written, because both go to the same stream and
    // would otherwise continue the bar's line.
    bar.finish();
    if (!result.error.empty()) {
        err << program << ": " << result.error << "\n";
        return 1;
    }
    err << program << ": " << request.png << ": " << size.width << " x " << size.height
        << " pixels";
    if (size.samples > 1) {
        err << ", " << size.samples << " x " << size.samples << " samples each";
    }
    err << " in " << decimals(result.seconds, 3) << " s";
    if (result.seconds > 0.0) {
        err << ", " << decimals(static_cast<double>(result.pixels) / result.seconds / 1e6, 2)
            << " million pixels/s";
    }
    err << "\n"
        << program << ": " << request.png << ": computed in "
        << posterArithmetic(*picture.picture, size) << " arithmetic\n";
    return 0;
}

}  // namespace

void warnFixedFloor(std::string_view program, std::ostream& err) {
    warn(program,
         "the step between neighbouring pixels is below 2^-24, finer than 8.24 fixed point tells "
         "apart: the picture comes out flat or blocky; --arith float computes it in double "
         "precision",
         err);
}

int runRenderer(std::string_view program, std::span<const std::string> args, std::ostream& out,
                std::ostream& err, bool errIsTerminal) {
    // This file system lives until the whole command has returned, so the callee may use it by
    // reference throughout.
    platform::FileSystem files;
    return runRenderer(program, args, out, err, errIsTerminal, files);
}

int runRenderer(std::string_view program, std::span<const std::string> args, std::ostream& out,
                std::ostream& err, bool errIsTerminal, platform::FileSystem& files) {
    RenderArguments parsed;
    try {
        // Refusals of single options and of combinations both arrive here as UsageError, before
        // any file is looked at.
        parsed = parseRenderArguments(args);
    } catch (const UsageError& error) {
        return reportUsageError(program, error.message, err);
    }
    // For help and version the request was left at its defaults, so the command has to end here
    // and not go on to read it.
    if (answerHelpOrVersion(
            parsed.outcome, program, [&] { return renderUsage(program); }, out)) {
        return 0;
    }
    for (const std::string& warning : parsed.warnings) {
        warn(program, warning, err);
    }
    const RenderRequest& request = parsed.request;
    if (request.movie) {
        return runMovie(program, request, err, errIsTerminal, files);
    }
    // Each name travels with the option that gave it. An empty name means the option was not
    // given, and it must not enter the lists.
    std::vector<NamedFile> inputs;
    std::vector<NamedFile> outputs;
    if (request.poster && !request.poster->from.empty()) {
        inputs.push_back({"--from", request.poster->from});
    }
    if (!request.output.empty()) {
        outputs.push_back({"-o", request.output});
    }
    if (!request.png.empty()) {
        outputs.push_back({"--png", request.png});
    }
    if (const std::optional<OutputRefusal> refusal = checkOutputs(files, inputs, outputs)) {
        err << program << ": " << refusal->message << "\n";
        return refusal->status;
    }
    if (request.poster) {
        // Errors thrown during the work become a message and status 1, here and for the plain
        // picture below.
        try {
            return runPoster(program, request, err, errIsTerminal, files);
        } catch (const std::exception& error) {
            err << program << ": " << error.what() << "\n";
            return 1;
        }
    }
    BatchResult result;
    try {
        result = renderBatch(request, files);
    } catch (const std::exception& error) {
        err << program << ": " << error.what() << "\n";
        return 1;
    }
    if (result.belowFixedFloor) {
        warnFixedFloor(program, err);
    }
    // The report comes before the test for an error, so the time and speed are told even when the
    // result carries an error and the status is 1.
    report(program, request, result, err);
    if (!result.error.empty()) {
        err << program << ": " << result.error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace ixoral::cli
