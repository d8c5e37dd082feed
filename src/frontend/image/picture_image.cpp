/*
 * Looks up the 16 palette values once as RGB colours, then paints each pixel from that table by
 * its colour index.
 */
#include "frontend/image/picture_image.h"

namespace ixoral::image {

platform::RgbImage pictureImage(const screen_file::PlanarPicture& picture,
                                const std::array<int16_t, 16>& palette) {
    std::array<platform::Rgb, 16> colors{};
    for (size_t i = 0; i < colors.size(); ++i) {
        // The cast keeps the low byte, which still holds the six bits that count.
        colors[i] = platform::egaColor(static_cast<uint8_t>(palette[i]));
    }
    platform::RgbImage image(platform::kFrameWidth, platform::kFrameHeight);
    for (int y = 0; y < platform::kFrameHeight; ++y) {
        for (int x = 0; x < platform::kFrameWidth; ++x) {
            image.set(x, y, colors[picture.colorAt(x, y)]);
        }
    }
    return image;
}

}  // namespace ixoral::image
