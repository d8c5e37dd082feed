// The shape of one pixel of a PNG file, for the files whose pixels are not square: a viewer that
// reads it shows the picture at the shape of the display.
#pragma once

#include <cstdint>
#include <numeric>

namespace ixoral::image {

// A pixel's width to its height, in lowest terms.
struct PixelAspect {
    uint32_t width = 1;
    uint32_t height = 1;

    bool square() const { return width == height; }
    friend bool operator==(const PixelAspect&, const PixelAspect&) = default;
};

// A pixel of a picture of the 4:3 display drawn in `width` x `height` pixels: the screen's own
// 640 x 350 has pixels of 35:48 (the row step to column step of the renderers), every 4:3 size
// square ones. A poster covers the screen's region, so it is such a picture at any size.
constexpr PixelAspect displayPixelAspect(int width, int height) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    const uint64_t across = uint64_t{4} * static_cast<uint64_t>(height);
    const uint64_t down = uint64_t{3} * static_cast<uint64_t>(width);
    const uint64_t common = std::gcd(across, down);
    return {static_cast<uint32_t>(across / common), static_cast<uint32_t>(down / common)};
}

}  // namespace ixoral::image
