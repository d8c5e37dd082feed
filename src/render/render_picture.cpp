#include "render/render_picture.h"

#include "render/float_renderers.h"
#include "render/integer_renderers.h"
#include "render/routine_selection.h"

namespace ixoral {

void fillKernelSlot(App& app, int16_t kind) {
    if (app.settings.useFloat != 0) {
        return;
    }
    if (Kernel* slot = kernelSlot(app.settings, kind)) {
        *slot = kernelFor(kind, app.settings.cpuIs386, app.settings.binaryDecomposition);
    }
}

int16_t renderPicture(App& app, int16_t kind) {
    const bool useFloat = app.settings.useFloat != 0;
    switch (kind) {
        case kind::kMandelbrot:
            return useFloat ? renderMandelbrotFloat(app) : renderMandelbrotInt(app);
        case kind::kJulia:
            return useFloat ? renderJuliaFloat(app) : renderJuliaInt(app);
        case kind::kDragonland:
            return useFloat ? renderDragonlandFloat(app) : renderDragonlandInt(app);
        case kind::kDragon:
            return useFloat ? renderDragonFloat(app) : renderDragonInt(app);
        default:
            return 0;
    }
}

}  // namespace ixoral
