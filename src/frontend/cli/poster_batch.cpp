/*
 * Makes a poster in steps the caller runs in turn. posterPictureOf yields a picture description,
 * either from a screen file's header or from a program started on a headless machine and set up
 * with the request's options. unusablePicture tells whether the numbers in that description can be
 * computed over, and renderPosterBatch computes the poster at the requested size and writes the
 * PNG. Failures in reading or computing come back as texts in the results.
 */
#include "frontend/cli/poster_batch.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "deep/view_points.h"
#include "dialogs/dialog_answers.h"
#include "frontend/cli/batch_render.h"
#include "frontend/cli/option_values.h"
#include "frontend/cli/screen_file_info.h"
#include "frontend/headless/headless_machine.h"
#include "frontend/poster/poster_render.h"
#include "model/routine_selection.h"
#include "platform/files/file_system.h"
#include "platform/host/events.h"
#include "program/program.h"
#include "render/deep_picture.h"
#include "screen_file/screen_file_bytes.h"
#include "screen_file/screen_file_codec.h"

namespace ixoral::cli {

namespace {

// The record of the screen file at `path` and what follows its picture, or why there is none.
std::optional<FractalState> readHeader(const std::string& path, std::string& error,
                                       screen_file::DeepAddition& addition) {
    platform::FileSystem files;
    std::optional<std::vector<uint8_t>> bytes;
    try {
        bytes = screen_file::readScreenFileBytes(files, path);
    } catch (const platform::DeviceErrorEvent& event) {
        error = "cannot read " + path + ": device error: " + std::strerror(event.error);
        return std::nullopt;
    }
    if (!bytes) {
        error = "cannot open " + path + ": " + files.reason();
        return std::nullopt;
    }
    FractalState state;
    // The stored pixels are decoded only because the decoder fills them along with the record;
    // they are dropped on return, as the poster computes its picture anew.
    auto picture = std::make_unique<screen_file::PlanarPicture>();
    if (screen_file::decodeScreenFile(*bytes, state, *picture, &addition) !=
        screen_file::HeaderStatus::Complete) {
        error = path + " is not a screen file (or its header is cut short)";
        return std::nullopt;
    }
    return state;
}

}  // namespace

poster::PictureOrRefusal posterPictureOf(const RenderRequest& request) {
    // Without a screen file the order matters: the program is started first, then set up from the
    // request, and only then are its state, settings, palette registers and deep view collected.
    if (request.poster->from.empty()) {
        headless::HeadlessMachine hm(processorFor(request.arithmetic));
        App app(hm.machine());
        startUp(app);
        const int16_t kind = setUpPicture(app, request);
        // Every renderer stores its kind first.
        app.state.fractalType = kind;
        return poster::pictureOf(app.state, app.settings, poster::paletteRegisters(hm.machine()),
                                 deepViewOf(app.renderContext));
    }
    const std::string& path = request.poster->from;
    poster::PictureOrRefusal result;
    screen_file::DeepAddition addition;
    // readHeader writes its reason straight into result.refusal, so the early return below already
    // carries the message.
    const std::optional<FractalState> state = readHeader(path, result.refusal, addition);
    if (!state) {
        return result;
    }
    // The file's deep view, unless another arithmetic is asked for; deep arithmetic asked for
    // a plain file computes the exact view of its header.
    std::optional<DeepView> deep;
    if (request.arithmetic == Arithmetic::Deep || !request.arithmeticGiven) {
        deep = addition.view;
    }
    if (!deep && request.arithmetic == Arithmetic::Deep) {
        deep = deep::deepViewOf(*state);
    }
    // The routines the reader chooses after loading the file, for the arithmetic asked for.
    RunSettings settings;
    // The numeric type and the processor flag are settled first because the choice of routines
    // depends on both. When no choice comes back, the settings stay as they are here.
    setNumericType(settings, numericTypeOf(request.arithmetic));
    settings.cpuIs386 = request.arithmetic == Arithmetic::Int16 ? 0 : 1;
    if (const auto choice = routinesForReader(state->fractalType, state->colorMethod,
                                              settings.useFloat, settings.cpuIs386)) {
        applyRoutines(settings, state->fractalType, *choice);
    }
    // The palette registers keep the low byte of each value.
    std::array<uint8_t, 16> palette{};
    for (size_t i = 0; i < palette.size(); ++i) {
        // A stored value of 0x0139, for example, becomes 0x39.
        palette[i] = static_cast<uint8_t>(state->palette[i]);
    }
    // This assignment replaces the whole result, so the path prefix and the warning have to be
    // added after it. A null deep view asks for a plain picture.
    result = poster::pictureOf(*state, settings, palette, deep ? &*deep : nullptr);
    if (!result.picture) {
        result.refusal = path + ": " + result.refusal;
    }
    // A damaged addition does not stop the poster: the header was complete, so the picture goes
    // ahead with a warning beside it.
    if (addition.status == screen_file::AdditionStatus::Damaged) {
        result.warning =
            path + ": " + addition.problem + "; the picture is computed as a plain one";
    }
    return result;
}

std::optional<std::string> unusablePicture(const poster::PosterPicture& picture) {
    const bool parameterPlane = isParameterPlane(picture.fractalType);
    // The region is checked only where it counts: for a parameter plane, or for another picture
    // with a region of its own. Any picture that is not a parameter plane has its parameter
    // checked further down as well, so a custom region there must pass both tests.
    if (parameterPlane || picture.customRegion != 0) {
        const Region& region = picture.region;
        if (!std::isfinite(region.realStart) || !std::isfinite(region.imagStart)) {
            return "the corner of its region is not a finite number";
        }
        if (const std::optional<std::string> why = badSide(region.imagSide)) {
            return "the side " + exactNumber(region.imagSide) + " of its region " + *why;
        }
    }
    if (!parameterPlane &&
        (!std::isfinite(picture.paramReal) || !std::isfinite(picture.paramImag))) {
        return "its parameter is not a finite number";
    }
    return std::nullopt;
}

PosterBatchResult renderPosterBatch(const RenderRequest& request,
                                    const poster::PosterPicture& picture,
                                    std::function<void(int32_t, int32_t)> progress,
                                    platform::FileSystem& files) {
    WorkerPool pool;
    // A thread count of 0 means none was asked for and leaves the pool with the number it chose
    // itself.
    if (request.threads != 0) {
        pool.setThreadCount(request.threads);
    }
    poster::PosterRun run;
    run.size = {request.poster->width, request.poster->height};
    run.samples = request.poster->samples;
    run.progress = std::move(progress);
    // The caller's picture is const, so the pixel shape from the request is set on a copy.
    poster::PosterPicture shown = picture;
    shown.squarePixels = request.poster->squarePixels;
    const poster::PosterResult written = poster::writePoster(shown, run, pool, request.png, files);
    PosterBatchResult result;
    result.error = written.error;
    result.seconds = written.seconds;
    // Both sides are widened before multiplying, since 100000 x 100000 is 10000000000 and does not
    // fit 32 bits. The count is that of the requested size, and is filled in even when `error` is
    // set.
    result.pixels = static_cast<uint64_t>(run.size.width) * static_cast<uint64_t>(run.size.height);
    return result;
}

}  // namespace ixoral::cli
