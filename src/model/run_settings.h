// The run-wide settings beside FractalState: not saved in screen files.
#pragma once

#include <cstdint>

namespace ixoral {

// The colouring routine in force (colorFn).
enum class ColorFn : uint8_t {
    None,
    Method1,
    Method2,
    Method3,
    InteriorFloat,
    InteriorInt,
    BinaryFloat,
    BinaryInt,
};

// The iteration routine held in a slot.
enum class Kernel : uint8_t {
    None,
    Mandelbrot32,
    JuliaNormal32,
    JuliaBinary32,
    Dragonland32,
    Dragon32,
    Quadratic16,
    Dragon16,
};

struct RunSettings {
    ColorFn colorFn = ColorFn::None;
    bool useFloat = false;
    bool cpuIs386 = false;
    bool binaryDecomposition = false;
    Kernel mandelbrotKernel = Kernel::None;
    Kernel juliaKernel = Kernel::None;
    Kernel dragonlandKernel = Kernel::None;
    Kernel dragonKernel = Kernel::None;
    // Save without overwriting: set by the DISPLAY menu's save dialog.
    bool checkExisting = false;
};

}  // namespace ixoral
