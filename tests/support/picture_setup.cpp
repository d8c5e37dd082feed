/*
 * Puts the program's state and settings into the form a render case describes, then runs the
 * matching renderer. preparePicture must come before renderCase, which reads the arithmetic back
 * from the settings, and both need the same kind, since the iteration routine is stored in that
 * kind's slot.
 */
#include "picture_setup.h"

#include "draw/ega_screen.h"
#include "model/routine_selection.h"
#include "render/float_renderers.h"
#include "render/integer_renderers.h"

namespace ixoral::testing {

void setOverviewColoring(App& app) {
    // Only bounds 2 to 14 are written; the others keep their values.
    for (size_t k = 2; k <= 12; ++k) {
        app.state.colorBounds[k] = 12;
    }
    app.state.colorBounds[13] = 16;
    app.state.colorBounds[14] = 25;
    app.settings.colorFn = kOverviewColoring;
}

void preparePicture(App& a, const RenderCase& c) {
    FractalState& s = a.state;
    s.realStart = c.realStart;
    s.imagStart = c.imagStart;
    s.imagSide = c.imagSide;
    s.paramReal = c.paramReal;
    s.paramImag = c.paramImag;
    s.maxIterations = c.maxIterations;
    s.customRegion = c.customRegion;
    s.resumeRow = 0;
    RunSettings& r = a.settings;
    // Int16 is the case that leaves both flags at 0.
    r.useFloat = c.arithmetic == Arithmetic::Float ? 1 : 0;
    r.cpuIs386 = c.arithmetic == Arithmetic::Int32 ? 1 : 0;
    r.binaryDecomposition = c.binary ? 1 : 0;
    if (c.mapPalette) {
        s.palette[1] = 8;
        s.palette[2] = 1;
        s.palette[3] = 9;
        s.palette[12] = 54;
        s.palette[13] = 36;
        s.palette[14] = 63;
        // All 16 registers are loaded, so entries not set above show whatever the state's palette
        // already held.
        for (int16_t i = 0; i < 16; ++i) {
            setPaletteRegister(a.screen, i, s.palette[static_cast<size_t>(i)]);
        }
    }
    // The overview bounds take precedence over the kind. The other branches read the flags set
    // above, so those must come first.
    if (c.overviewBounds) {
        setOverviewColoring(a);
    } else if (c.fractalType == kind::kJulia) {
        r.colorFn = juliaColoring(r.binaryDecomposition, r.useFloat);
    } else {
        r.colorFn = interiorColoring(r.useFloat);
    }
    // A kind without a slot yields null and keeps the settings unchanged.
    if (Kernel* slot = kernelSlot(r, c.fractalType)) {
        *slot = kernelFor(c.fractalType, r.cpuIs386, r.binaryDecomposition);
    }
}

RenderResult renderCase(App& a, int16_t fractalType) {
    const bool useFloat = a.settings.useFloat != 0;
    switch (fractalType) {
        case kind::kMandelbrot:
            return useFloat ? renderMandelbrotFloat(a.renderContext)
                            : renderMandelbrotInt(a.renderContext);
        case kind::kJulia:
            return useFloat ? renderJuliaFloat(a.renderContext) : renderJuliaInt(a.renderContext);
        case kind::kDragonland:
            return useFloat ? renderDragonlandFloat(a.renderContext)
                            : renderDragonlandInt(a.renderContext);
        // Any kind not named above is drawn as a dragon.
        default:
            return useFloat ? renderDragonFloat(a.renderContext) : renderDragonInt(a.renderContext);
    }
}

}  // namespace ixoral::testing
