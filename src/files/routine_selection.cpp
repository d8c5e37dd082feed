// The routine choice after a load: from the kind, the stored colouring code, the numeric type
// and the processor. Kinds the renderers do not know keep the routines in force.
#include "files/routine_selection.h"

#include "files/screen_file.h"
#include "setup/fractal_state.h"

namespace ixoral {

// The numeric type is lost here: the float and integer variants of a routine share one code, and
// selectRoutines picks between them again from useFloat. The codes don't follow the enumerator
// names, since Method3 is 5 while 3 and 4 belong to the interior and binary pairs.
int16_t colorMethodCode(ColorFn fn) {
    switch (fn) {
        case ColorFn::Method1:
            return 1;
        case ColorFn::Method2:
            return 2;
        case ColorFn::InteriorFloat:
        case ColorFn::InteriorInt:
            return 3;
        case ColorFn::BinaryFloat:
        case ColorFn::BinaryInt:
            return 4;
        case ColorFn::Method3:
            return 5;
        case ColorFn::None:
            break;
    }
    return 0;
}

// Reads useFloat and cpuIs386 from the settings, so both must be set before the call. With
// useFloat set only colorFn changes, and the kernel slots keep their earlier values.
void selectRoutines(App& app) {
    RunSettings& run = app.settings;
    const int16_t type = app.state.fractalType;
    const int16_t method = app.state.colorMethod;
    const bool useFloat = run.useFloat != 0;
    const bool is386 = run.cpuIs386 != 0;
    const ColorFn interior = useFloat ? ColorFn::InteriorFloat : ColorFn::InteriorInt;
    const ColorFn binary = useFloat ? ColorFn::BinaryFloat : ColorFn::BinaryInt;

    switch (type) {
        case kind::kMandelbrot:
        case kind::kDragonland:
            // Any code but 1 and 2 ends in Method3, so its own code 5 does, and so does 0.
            run.colorFn = method == 1   ? ColorFn::Method1
                          : method == 2 ? ColorFn::Method2
                                        : ColorFn::Method3;
            if (!useFloat && type == kind::kMandelbrot) {
                run.mandelbrotKernel = is386 ? Kernel::Mandelbrot32 : Kernel::Quadratic16;
            } else if (!useFloat) {
                run.dragonlandKernel = is386 ? Kernel::Dragonland32 : Kernel::Dragon16;
            }
            break;
        case kind::kJulia:
            // Every code but the interior one reads back as binary decomposition.
            run.colorFn = method == 3 ? interior : binary;
            if (!useFloat) {
                // The 16-bit kernel serves both colourings; on a 386 the kernel must match the
                // colorFn chosen above.
                run.juliaKernel = !is386        ? Kernel::Quadratic16
                                  : method == 3 ? Kernel::JuliaNormal32
                                                : Kernel::JuliaBinary32;
            }
            break;
        case kind::kDragon:
            // The stored code is ignored for this kind: even a 4 gives the interior routine.
            run.colorFn = interior;
            if (!useFloat) {
                run.dragonKernel = is386 ? Kernel::Dragon32 : Kernel::Dragon16;
            }
            break;
        default:
            break;
    }
}

}  // namespace ixoral
