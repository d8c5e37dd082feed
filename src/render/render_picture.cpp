/*
 * Chooses the routines and the renderer for a fractal kind given by its stored code. The two
 * selection functions write colorFn and the iteration slot into the settings; renderPicture
 * selects no routines itself, so they must be in place before it runs.
 */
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
    // A null slot marks a kind without an iteration routine, so nothing is written for it.
    if (Kernel* slot = kernelSlot(settings, kind)) {
        *slot = kernelFor(kind, settings.cpuIs386, settings.binaryDecomposition);
    }
}

void chooseNewPictureRoutines(RunSettings& settings, int16_t kind) {
    if (const std::optional<FractalKind> computed = computedKind(kind)) {
        switch (describe(*computed).coloring) {
            case KindColoring::Methods:
                break;
            case KindColoring::JuliaChoice:
                settings.colorFn = juliaColoring(settings.binaryDecomposition, settings.useFloat);
                break;
            case KindColoring::Interior:
                settings.colorFn = interiorColoring(settings.useFloat);
                break;
        }
    }
    fillKernelSlot(settings, kind);
}

RenderResult renderPicture(RenderContext& ctx, int16_t kind) {
    // A view counts only if its stored kind is the requested one; a view of another kind falls
    // through to the ordinary renderers. Only invalid_argument leads there too, other exceptions
    // reach the caller.
    if (const DeepView* view = deepViewOf(ctx); view != nullptr && storedCode(view->kind) == kind) {
        try {
            return renderDeepPicture(ctx, *view);
        } catch (const std::invalid_argument&) {
            // A view the deep arithmetic does not take: the picture of its nearest doubles.
        }
    }
    const std::optional<FractalKind> computed = computedKind(kind);
    if (!computed) {
        return RenderResult::NotComputed;
    }
    return ctx.settings.useFloat ? renderFloat(ctx, *computed) : renderInt(ctx, *computed);
}

}  // namespace ixoral
