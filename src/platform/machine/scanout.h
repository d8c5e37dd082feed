// The scan-out: what the adapter sends to the monitor, turned into RGB pixels. The window and the
// image writers share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ixoral::platform {

class Machine;

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// An RGB picture, three bytes a pixel, row by row from the top.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    RgbImage() = default;
    RgbImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 3) {}
    Rgb at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    void set(int x, int y, Rgb c) {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        pixels[i] = c.r;
        pixels[i + 1] = c.g;
        pixels[i + 2] = c.b;
    }
};

// The monitor's colour for a 6-bit EGA colour value: bits 2, 1, 0 drive red, green and blue at
// two thirds, bits 5, 4, 3 add red, green and blue at one third (the low 6 bits count).
Rgb egaColor(uint8_t value);

// The size of every frame: 80 x 25 cells of 8 x 14 pixels, or the 640 x 350 graphics page.
inline constexpr int kFrameWidth = 640;
inline constexpr int kFrameHeight = 350;

// Renders what the display shows now into `frame` (resized to 640 x 350). In text mode the cells
// are drawn with the font through the palette registers (attribute bit 7 brightens the
// background), and the cursor, when `cursorOn`, as an underline in the last two glyph rows in the
// cell's foreground colour. In graphics mode the visible page is shown through the palette
// registers.
void scanOut(const Machine& machine, bool cursorOn, RgbImage& frame);
RgbImage scanOut(const Machine& machine, bool cursorOn);

}  // namespace ixoral::platform
