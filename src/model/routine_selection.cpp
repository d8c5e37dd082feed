// The three rules that choose the colouring routine, and the slot choice that goes with them.
#include "model/routine_selection.h"

#include "model/fractal_state.h"

namespace ixoral {
namespace {

ColorFn methodForCode(int16_t colorMethod) {
    switch (colorMethod) {
        case method::kMethod1:
            return ColorFn::Method1;
        case method::kMethod2:
            return ColorFn::Method2;
        default:
            return ColorFn::Method3;
    }
}

// The routines of a picture by the code stored with it. A Julia picture is coloured by the binary
// routine exactly when `binary` is set: the reader and the completion each derive the flag from
// the code in their own way.
RoutineChoice choiceFor(int16_t fractalType, int16_t colorMethod, bool binary, bool useFloat,
                        bool cpuIs386) {
    RoutineChoice choice;
    switch (fractalType) {
        case kind::kJulia:
            choice.colorFn = juliaColoring(binary, useFloat);
            break;
        case kind::kDragon:
            choice.colorFn = interiorColoring(useFloat);
            break;
        default:
            choice.colorFn = methodForCode(colorMethod);
            break;
    }
    if (!useFloat) {
        choice.kernel = kernelFor(fractalType, cpuIs386, binary);
    }
    return choice;
}

}  // namespace

ColorFn interiorColoring(bool useFloat) {
    return useFloat ? ColorFn::InteriorFloat : ColorFn::InteriorInt;
}

ColorFn juliaColoring(bool binaryDecomposition, bool useFloat) {
    if (binaryDecomposition) {
        return useFloat ? ColorFn::BinaryFloat : ColorFn::BinaryInt;
    }
    return interiorColoring(useFloat);
}

Kernel kernelFor(int16_t fractalType, bool cpuIs386, bool binaryDecomposition) {
    switch (fractalType) {
        case kind::kMandelbrot:
            return cpuIs386 ? Kernel::Mandelbrot32 : Kernel::Quadratic16;
        case kind::kJulia:
            if (!cpuIs386) {
                return Kernel::Quadratic16;
            }
            return binaryDecomposition ? Kernel::JuliaBinary32 : Kernel::JuliaNormal32;
        case kind::kDragonland:
            return cpuIs386 ? Kernel::Dragonland32 : Kernel::Dragon16;
        case kind::kDragon:
            return cpuIs386 ? Kernel::Dragon32 : Kernel::Dragon16;
        default:
            return Kernel::None;
    }
}

Kernel* kernelSlot(RunSettings& settings, int16_t fractalType) {
    switch (fractalType) {
        case kind::kMandelbrot:
            return &settings.mandelbrotKernel;
        case kind::kJulia:
            return &settings.juliaKernel;
        case kind::kDragonland:
            return &settings.dragonlandKernel;
        case kind::kDragon:
            return &settings.dragonKernel;
        default:
            return nullptr;
    }
}

std::optional<RoutineChoice> routinesForReader(int16_t fractalType, int16_t colorMethod,
                                               bool useFloat, bool cpuIs386) {
    if (!isComputedKind(fractalType)) {
        return std::nullopt;
    }
    const bool binary = colorMethod != method::kInterior;
    return choiceFor(fractalType, colorMethod, binary, useFloat, cpuIs386);
}

std::optional<RoutineChoice> routinesForCompletion(int16_t fractalType, int16_t colorMethod,
                                                   bool useFloat, bool cpuIs386) {
    if (!isComputedKind(fractalType)) {
        return std::nullopt;
    }
    const bool binary = colorMethod == method::kBinary;
    RoutineChoice choice = choiceFor(fractalType, colorMethod, binary, useFloat, cpuIs386);
    if (fractalType == kind::kJulia) {
        choice.binaryDecomposition = binary;
    }
    return choice;
}

void applyRoutines(RunSettings& settings, int16_t fractalType, const RoutineChoice& choice) {
    settings.colorFn = choice.colorFn;
    if (choice.kernel) {
        if (Kernel* slot = kernelSlot(settings, fractalType)) {
            *slot = *choice.kernel;
        }
    }
    if (choice.binaryDecomposition) {
        settings.binaryDecomposition = *choice.binaryDecomposition;
    }
}

int16_t colorMethodCode(ColorFn fn) {
    switch (fn) {
        case ColorFn::Method1:
            return method::kMethod1;
        case ColorFn::Method2:
            return method::kMethod2;
        case ColorFn::InteriorFloat:
        case ColorFn::InteriorInt:
            return method::kInterior;
        case ColorFn::BinaryFloat:
        case ColorFn::BinaryInt:
            return method::kBinary;
        case ColorFn::Method3:
            return method::kMethod3;
        case ColorFn::None:
            break;
    }
    return method::kNone;
}

}  // namespace ixoral
