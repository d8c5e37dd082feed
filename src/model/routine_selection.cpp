// The three rules that choose the colouring routine, and the slot choice that goes with them.
#include "model/routine_selection.h"

#include "model/fractal_state.h"

namespace ixoral {
namespace {

constexpr int16_t kInteriorCode = 3;
constexpr int16_t kBinaryCode = 4;

bool isIterationKind(int16_t fractalType) {
    return fractalType >= kind::kMandelbrot && fractalType <= kind::kDragon;
}

ColorFn methodForCode(int16_t colorMethod) {
    switch (colorMethod) {
        case 1:
            return ColorFn::Method1;
        case 2:
            return ColorFn::Method2;
        default:
            return ColorFn::Method3;
    }
}

// Rule C for a Julia picture colours by the binary routine exactly when `binary` is set.
RoutineChoice choiceFor(int16_t fractalType, int16_t colorMethod, int16_t binary, int16_t useFloat,
                        int16_t cpuIs386) {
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
    if (useFloat == 0) {
        choice.kernel = kernelFor(fractalType, cpuIs386, binary);
    }
    return choice;
}

}  // namespace

ColorFn interiorColoring(int16_t useFloat) {
    return useFloat != 0 ? ColorFn::InteriorFloat : ColorFn::InteriorInt;
}

ColorFn juliaColoring(int16_t binaryDecomposition, int16_t useFloat) {
    if (binaryDecomposition != 0) {
        return useFloat != 0 ? ColorFn::BinaryFloat : ColorFn::BinaryInt;
    }
    return interiorColoring(useFloat);
}

Kernel kernelFor(int16_t fractalType, int16_t cpuIs386, int16_t binaryDecomposition) {
    const bool is386 = cpuIs386 != 0;
    switch (fractalType) {
        case kind::kMandelbrot:
            return is386 ? Kernel::Mandelbrot32 : Kernel::Quadratic16;
        case kind::kJulia:
            if (!is386) {
                return Kernel::Quadratic16;
            }
            return binaryDecomposition != 0 ? Kernel::JuliaBinary32 : Kernel::JuliaNormal32;
        case kind::kDragonland:
            return is386 ? Kernel::Dragonland32 : Kernel::Dragon16;
        case kind::kDragon:
            return is386 ? Kernel::Dragon32 : Kernel::Dragon16;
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
                                               int16_t useFloat, int16_t cpuIs386) {
    if (!isIterationKind(fractalType)) {
        return std::nullopt;
    }
    const int16_t binary = colorMethod != kInteriorCode ? 1 : 0;
    return choiceFor(fractalType, colorMethod, binary, useFloat, cpuIs386);
}

std::optional<RoutineChoice> routinesForCompletion(int16_t fractalType, int16_t colorMethod,
                                                   int16_t useFloat, int16_t cpuIs386) {
    if (!isIterationKind(fractalType)) {
        return std::nullopt;
    }
    const int16_t binary = colorMethod == kBinaryCode ? 1 : 0;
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

}  // namespace ixoral
