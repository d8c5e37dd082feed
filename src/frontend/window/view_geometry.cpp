/*
 * Fits the 4:3 picture into an output and takes pointer positions back through the same fit. A
 * position is scaled from window units to output pixels, shifted by the picture's corner, then
 * scaled to the frame.
 */
#include "frontend/window/view_geometry.h"

#include <cstdint>

#include "platform/machine/scanout.h"

namespace ixoral::window {

Area fitFourByThree(int width, int height) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    // Widths and heights of outputs are small, so the products stay far within 64 bits.
    const int64_t w = width;
    const int64_t h = height;
    Area area;
    // Width over height against 4/3, cross-multiplied so that no rounding decides: 1000 x 1000
    // gives 3000 <= 4000, hence a picture of 1000 x 750 at y = 125.
    if (w * 3 <= h * 4) {
        area.width = width;
        area.height = static_cast<int>(w * 3 / 4);
    } else {
        area.height = height;
        area.width = static_cast<int>(h * 4 / 3);
    }
    area.x = (width - area.width) / 2;
    area.y = (height - area.height) / 2;
    return area;
}

std::optional<Pixel> screenPixelAt(int x, int y, int windowWidth, int windowHeight,
                                   const Area& output) {
    if (windowWidth <= 0 || windowHeight <= 0 || output.width <= 0 || output.height <= 0) {
        return std::nullopt;
    }
    const Area picture = fitFourByThree(output.width, output.height);
    // The pointer's position in output pixels, then within the picture.
    const int64_t ox = static_cast<int64_t>(x) * output.width / windowWidth - picture.x;
    const int64_t oy = static_cast<int64_t>(y) * output.height / windowHeight - picture.y;
    // A 1 x 1 output gives a picture 0 pixels high, which must leave here before the divisions by
    // its size.
    if (picture.width <= 0 || picture.height <= 0 || ox < 0 || oy < 0 || ox >= picture.width ||
        oy >= picture.height) {
        return std::nullopt;
    }
    return Pixel{static_cast<int>(ox * platform::kFrameWidth / picture.width),
                 static_cast<int>(oy * platform::kFrameHeight / picture.height)};
}

}  // namespace ixoral::window
