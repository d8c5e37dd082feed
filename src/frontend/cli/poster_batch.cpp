#include "frontend/cli/poster_batch.h"

#include "files/screen_file.h"
#include "frontend/cli/batch_render.h"
#include "frontend/headless/headless_machine.h"
#include "frontend/poster/poster_render.h"
#include "render/ega_screen.h"
#include "shell/program.h"

namespace ixoral::cli {

namespace {

std::string readError(int16_t code, const std::string& path) {
    switch (code) {
        case 1:
            return "cannot open " + path;
        case 2:
            return path + " is not a screen file (or its header is cut short)";
        default:
            return "closing " + path + " failed";
    }
}

}  // namespace

poster::PictureOrRefusal posterPictureOf(const RenderRequest& request) {
    headless::HeadlessMachine hm(processorFor(request.arithmetic));
    App app(hm.machine());
    startUp(app);
    if (request.poster->from.empty()) {
        const int16_t kind = setUpPicture(app, request);
        // Every renderer stores its kind first.
        app.state.fractalType = kind;
        return poster::pictureOf(app.state, app.settings, paletteOf(hm.machine()));
    }
    setNumericType(app.settings, numericTypeOf(request.arithmetic));
    enterGraphicsMode(app, 1);
    const std::string& path = request.poster->from;
    const int16_t code = loadScreenFile(app, path);
    if (code != 0) {
        return poster::PictureOrRefusal{std::nullopt, readError(code, path)};
    }
    poster::PictureOrRefusal result =
        poster::pictureOf(app.state, app.settings, paletteOf(hm.machine()));
    if (!result.picture) {
        result.refusal = path + ": " + result.refusal;
    }
    return result;
}

PosterBatchResult renderPosterBatch(const RenderRequest& request,
                                    const poster::PosterPicture& picture,
                                    std::function<void(int32_t, int32_t)> progress) {
    platform::WorkerPool pool;
    if (request.threads != 0) {
        pool.setThreadCount(request.threads);
    }
    poster::PosterRun run;
    run.size = {request.poster->width, request.poster->height};
    run.samples = request.poster->samples;
    run.progress = std::move(progress);
    const poster::PosterResult written = poster::writePoster(picture, run, pool, request.png);
    PosterBatchResult result;
    result.error = written.error;
    result.seconds = written.seconds;
    result.pixels = static_cast<uint64_t>(run.size.width) * static_cast<uint64_t>(run.size.height);
    return result;
}

}  // namespace ixoral::cli
