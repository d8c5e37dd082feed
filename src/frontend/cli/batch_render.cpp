/*
 * Renders one picture on a headless machine, with no user at the menus, and writes it as a screen
 * file and, on request, as a PNG. renderBatch runs the steps in a fixed order: start up the
 * program, let setUpPicture turn the request into program state, compute, measure, save. The kind
 * to compute is the one setUpPicture returns, which can differ from the requested one. Failures to
 * save come back as text in the result's error, beside the measurements already taken.
 */
#include "frontend/cli/batch_render.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

#include "deep/deep_render.h"
#include "dialogs/dialog_answers.h"
#include "draw/ega_screen.h"
#include "engine/render_loop.h"
#include "frontend/headless/headless_machine.h"
#include "frontend/image/png_image.h"
#include "frontend/poster/poster_picture.h"
#include "platform/host/events.h"
#include "program/explore_flows.h"
#include "program/overview_map.h"
#include "program/program.h"
#include "render/deep_picture.h"
#include "render/render_picture.h"
#include "screen_file/screen_file.h"

namespace ixoral::cli {

platform::CpuModel processorFor(Arithmetic arithmetic) {
    // Floating point and deep requests get the 386 as well; Int16 alone selects the 8086.
    return arithmetic == Arithmetic::Int16 ? platform::CpuModel::I8086 : platform::CpuModel::I386;
}

NumericType numericTypeOf(Arithmetic arithmetic) {
    // Deep pictures continue in floating point, as the program's menus go on with them.
    return arithmetic == Arithmetic::Float || arithmetic == Arithmetic::Deep
               ? NumericType::FloatingPoint
               : NumericType::Integer;
}

namespace {

// User and system time of every thread of the process so far.
double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The answers of a flow, in the order the flow asks for them.
void answerFlow(App& app, const RenderRequest& request) {
    FractalState& state = app.state;
    state.fractalType = request.kind;
    const bool parameterPlane = isParameterPlane(request.kind);
    // Typed coordinates: the region of a parameter plane, the parameter of a dynamic one.
    if (parameterPlane) {
        // A request for a parameter plane must hold a region, since it is dereferenced here
        // untested. For a dynamic plane the region is optional and is looked at further down.
        setRegion(state, *request.region);
    } else {
        state.paramReal = request.paramReal;
        state.paramImag = request.paramImag;
    }
    setNumericType(app.settings, numericTypeOf(request.arithmetic));
    state.maxIterations = request.maxIterations;
    if (request.coloring) {
        applyColorChoice(app.settings, state, *request.coloring);
    }
    if (request.boundaries) {
        // The reset comes first, or it would undo the copy. The request's boundaries go in from
        // index 2, so three of them fill entries 2, 3 and 4 and the others keep what the reset
        // left. At most colorBounds.size() - 2 fit.
        resetColorBounds(state);
        std::copy(request.boundaries->begin(), request.boundaries->end(),
                  state.colorBounds.begin() + 2);
    }
    // A zoomed region of a dynamic plane; else its standard view.
    const bool zoomed = !parameterPlane && request.region;
    if (zoomed) {
        setRegion(state, *request.region);
    }
    // The last argument is 0 only for a dynamic plane without a region.
    prepareNewPicture(app, request.kind, parameterPlane || zoomed ? 1 : 0);
}

std::string saveError(SaveResult result, const std::string& path,
                      const platform::FileSystem& files) {
    // The reason names the step that failed.
    const std::string reason = ": " + files.reason();
    return (result == SaveResult::NotCreated ? "cannot create " : "cannot write ") + path + reason;
}

}  // namespace

int16_t setUpPicture(App& app, const RenderRequest& request) {
    int16_t kind = request.kind;
    // On this path the request's region, parameter, iteration limit, colouring, boundaries and
    // deep view are not used. The requested kind must have a computed kind and that one a map, as
    // both results are dereferenced.
    if (request.overviewMap) {
        setNumericType(app.settings, numericTypeOf(request.arithmetic));
        kind = setUpOverviewMap(app, *overviewMapOf(*computedKind(request.kind)));
    } else {
        answerFlow(app, request);
        app.deepView = request.deep;
    }
    fillKernelSlot(app.settings, kind);
    return kind;
}

BatchResult renderBatch(const RenderRequest& request, platform::FileSystem& files) {
    BatchResult result;
    // Declared before the App that refers to its machine, so that it is destroyed after it.
    headless::HeadlessMachine hm(processorFor(request.arithmetic));
    App app(hm.machine());
    // Zero leaves the count as it is. The count may not change during a run, so it is set ahead of
    // the render.
    if (request.threads != 0) {
        app.workers.setThreadCount(request.threads);
    }
    startUp(app);
    const int16_t kind = setUpPicture(app, request);
    IterationWork work;
    app.renderContext.iterationWork = &work;
    const double processorBefore = processorSeconds();
    const auto start = std::chrono::steady_clock::now();
    renderPicture(app.renderContext, kind);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    result.seconds = elapsed.count();
    // Processor time adds up over the threads: four busy for 2 seconds give up to 8, against 2
    // elapsed.
    result.processorSeconds = processorSeconds() - processorBefore;
    result.threads = app.workers.lastRunThreads();
    result.iterations = work.computed;
    result.plainIterations = work.plain;
    result.pixels = static_cast<uint64_t>(kPictureColumns) *
                    (usesStandardView(app.state) ? kHalfPictureRows : kPictureRows);
    const DeepView* deep = deepViewOf(app.renderContext);
    result.arithmetic = deep != nullptr ? deep::arithmeticName(*deep, kPictureColumns, kPictureRows)
                                        : arithmeticName(request.arithmetic);

    if (!app.settings.useFloat) {
        const poster::PictureOrRefusal picture =
            poster::pictureOf(app.state, app.settings, poster::paletteRegisters(hm.machine()));
        result.belowFixedFloor =
            picture.picture &&
            poster::belowFixedFloor(*picture.picture, kPictureColumns, kPictureRows);
    }
    // Saving fails either by its return value or by a thrown device error; both end here with a
    // message and no PNG is attempted.
    try {
        const SaveResult written =
            saveScreenFile(app.screen, files, app.state, app.settings, request.output, deep);
        if (written != SaveResult::Written) {
            result.error = saveError(written, request.output, files);
            return result;
        }
    } catch (const platform::DeviceErrorEvent& event) {
        result.error =
            "device error while writing " + request.output + ": " + std::strerror(event.error);
        return result;
    }
    if (!request.png.empty()) {
        const std::string pngError = image::saveDisplayPng(hm.machine(), request.png, false, files);
        if (!pngError.empty()) {
            result.error = pngError;
        }
    }
    return result;
}

}  // namespace ixoral::cli
