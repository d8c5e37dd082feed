// The pixel shape a PNG file records in its pHYs chunk, read from the file's chunks: what a
// viewer goes by to show the picture at the display's shape.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "frontend/image/pixel_aspect.h"

namespace ixoral::testing {

// The pixel's width to its height as the file's pHYs chunk states them; nothing when the file
// has none or is no PNG file.
inline std::optional<image::PixelAspect> pngPixelAspect(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    const auto word = [&bytes](size_t at) {
        return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 |
               uint32_t{bytes[at + 2]} << 8 | uint32_t{bytes[at + 3]};
    };
    // After the 8-byte signature, each chunk: its length, its type, its data and a CRC.
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const uint32_t length = word(at);
        const std::string type(bytes.begin() + static_cast<long>(at) + 4,
                               bytes.begin() + static_cast<long>(at) + 8);
        if (type == "pHYs" && length == 9 && at + 8 + 9 <= bytes.size()) {
            // Pixels per unit across and down: a pixel's width to its height is down : across.
            const uint32_t across = word(at + 8);
            const uint32_t down = word(at + 12);
            return image::PixelAspect{down, across};
        }
        if (type == "IDAT" || bytes.size() - at - 12 < length) {
            return std::nullopt;  // pHYs comes before the image data
        }
        at += 12 + length;
    }
    return std::nullopt;
}

}  // namespace ixoral::testing
