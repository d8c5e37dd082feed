// The three rules that choose the colouring routine, and the slot choice that goes with them.
#include "model/routine_selection.h"

#include "model/colorings.h"
#include "model/fractal_kind.h"

namespace ixoral {
namespace {

// Codes other than 1 and 2, including 0 for no method, fall to method 3, so a picture of these
// kinds always gets a routine.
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
RoutineChoice choiceFor(FractalKind kind, int16_t colorMethod, bool binary, bool useFloat,
                        bool cpuIs386) {
    RoutineChoice choice;
    switch (describe(kind).coloring) {
        case KindColoring::Methods:
            choice.colorFn = methodForCode(colorMethod);
            break;
        case KindColoring::JuliaChoice:
            choice.colorFn = juliaColoring(binary, useFloat);
            break;
        case KindColoring::Interior:
            choice.colorFn = interiorColoring(useFloat);
            break;
    }
    // With floating point the kernel stays empty, which applyRoutines() takes as "leave the slot
    // alone". The binary flag matters to kernelOf() only for a Julia set on 32 bits: the other
    // kinds list the same routine twice, and the 16-bit choice ignores it.
    if (!useFloat) {
        choice.kernel = kernelOf(kind, cpuIs386, binary);
    }
    return choice;
}

}  // namespace

ColorFn interiorColoring(bool useFloat) {
    return describe(ColorChoice::Normal, useFloat).fn;
}

ColorFn juliaColoring(bool binaryDecomposition, bool useFloat) {
    return describe(binaryDecomposition ? ColorChoice::BinaryDecomposition : ColorChoice::Normal,
                    useFloat)
        .fn;
}

Kernel kernelFor(int16_t fractalType, bool cpuIs386, bool binaryDecomposition) {
    const std::optional<FractalKind> kind = computedKind(fractalType);
    return kind ? kernelOf(*kind, cpuIs386, binaryDecomposition) : Kernel::None;
}

// The pointer leads into the caller's settings, so it is valid only as long as they are.
Kernel* kernelSlot(RunSettings& settings, int16_t fractalType) {
    const std::optional<FractalKind> kind = computedKind(fractalType);
    return kind ? &(settings.*describe(*kind).slot) : nullptr;
}

std::optional<RoutineChoice> routinesForReader(int16_t fractalType, int16_t colorMethod,
                                               bool useFloat, bool cpuIs386) {
    const std::optional<FractalKind> kind = computedKind(fractalType);
    if (!kind) {
        return std::nullopt;
    }
    // Anything but code 3 counts as binary here, while the completion accepts only code 4. A Julia
    // picture stored with code 0 is thus binary for the reader and normal for the completion.
    const bool binary = colorMethod != method::kInterior;
    return choiceFor(*kind, colorMethod, binary, useFloat, cpuIs386);
}

std::optional<RoutineChoice> routinesForCompletion(int16_t fractalType, int16_t colorMethod,
                                                   bool useFloat, bool cpuIs386) {
    const std::optional<FractalKind> kind = computedKind(fractalType);
    if (!kind) {
        return std::nullopt;
    }
    const bool binary = colorMethod == method::kBinary;
    RoutineChoice choice = choiceFor(*kind, colorMethod, binary, useFloat, cpuIs386);
    // For the other kinds the flag stays empty, so completing a Mandelbrot picture does not
    // disturb the setting last made for Julia sets.
    if (describe(*kind).coloring == KindColoring::JuliaChoice) {
        choice.binaryDecomposition = binary;
    }
    return choice;
}

void applyRoutines(RunSettings& settings, int16_t fractalType, const RoutineChoice& choice) {
    settings.colorFn = choice.colorFn;
    // This asks whether a kernel was chosen at all, not which one.
    if (choice.kernel) {
        if (Kernel* slot = kernelSlot(settings, fractalType)) {
            *slot = *choice.kernel;
        }
    }
    // An empty flag and a false one differ: empty keeps the current setting, false clears it.
    if (choice.binaryDecomposition) {
        settings.binaryDecomposition = *choice.binaryDecomposition;
    }
}

int16_t colorMethodCode(ColorFn fn) {
    return describe(fn).code;
}

}  // namespace ixoral
