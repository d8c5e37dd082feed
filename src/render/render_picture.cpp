#include "render/render_picture.h"

#include <stdexcept>

#include "model/routine_selection.h"
#include "render/deep_picture.h"
#include "render/float_renderers.h"
#include "render/integer_renderers.h"

namespace ixoral {

void fillKernelSlot(RunSettings& settings, int16_t kind) {
    if (settings.useFloat) {
        return;
    }
    if (Kernel* slot = kernelSlot(settings, kind)) {
        *slot = kernelFor(kind, settings.cpuIs386, settings.binaryDecomposition);
    }
}

void chooseNewPictureRoutines(RunSettings& settings, int16_t kind) {
    if (kind == kind::kJulia) {
        settings.colorFn = juliaColoring(settings.binaryDecomposition, settings.useFloat);
    } else if (kind == kind::kDragon) {
        settings.colorFn = interiorColoring(settings.useFloat);
    }
    fillKernelSlot(settings, kind);
}

RenderResult renderPicture(RenderContext& ctx, int16_t kind) {
    if (const DeepView* view = deepViewOf(ctx); view != nullptr && view->fractalType == kind) {
        try {
            return renderDeepPicture(ctx, *view);
        } catch (const std::invalid_argument&) {
            // A view the deep arithmetic does not take: the picture of its nearest doubles.
        }
    }
    const bool useFloat = ctx.settings.useFloat;
    switch (kind) {
        case kind::kMandelbrot:
            return useFloat ? renderMandelbrotFloat(ctx) : renderMandelbrotInt(ctx);
        case kind::kJulia:
            return useFloat ? renderJuliaFloat(ctx) : renderJuliaInt(ctx);
        case kind::kDragonland:
            return useFloat ? renderDragonlandFloat(ctx) : renderDragonlandInt(ctx);
        case kind::kDragon:
            return useFloat ? renderDragonFloat(ctx) : renderDragonInt(ctx);
        default:
            return RenderResult::NotComputed;
    }
}

}  // namespace ixoral
