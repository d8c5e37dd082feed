/*
 * Rasterises lines of text into a new RGB image, which is returned to the caller; nothing is kept
 * between calls. The size is worked out first, then the whole panel is filled with the background
 * colour, and the glyphs are painted over it last.
 */
#include "frontend/window/text_overlay.h"

#include <algorithm>
#include <cstddef>

namespace ixoral::window {

namespace {

constexpr int kMargin = 6;
constexpr platform::Rgb kPanel{16, 16, 64};
constexpr platform::Rgb kInk{240, 240, 240};

}  // namespace

platform::RgbImage drawTextPanel(const platform::Font& font,
                                 std::span<const std::string_view> lines) {
    size_t columns = 0;
    for (const std::string_view line : lines) {
        columns = std::max(columns, line.size());
    }
    // With 8 x 14 glyphs, two lines of which the longer has 20 characters give 172 x 40 pixels; no
    // lines give an empty 12 x 12 panel.
    const int width = static_cast<int>(columns) * platform::Font::kWidth + 2 * kMargin;
    const int height = static_cast<int>(lines.size()) * platform::Font::kHeight + 2 * kMargin;
    platform::RgbImage panel(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            panel.set(x, y, kPanel);
        }
    }
    for (size_t row = 0; row < lines.size(); ++row) {
        const int top = kMargin + static_cast<int>(row) * platform::Font::kHeight;
        for (size_t column = 0; column < lines[row].size(); ++column) {
            // Where char is signed, bytes from 0x80 up would be negative without the cast.
            const platform::Font::Glyph& glyph =
                font.glyph(static_cast<uint8_t>(lines[row][column]));
            const int left = kMargin + static_cast<int>(column) * platform::Font::kWidth;
            for (int gy = 0; gy < platform::Font::kHeight; ++gy) {
                for (int gx = 0; gx < platform::Font::kWidth; ++gx) {
                    // The top bit is the leftmost pixel; clear bits leave the background.
                    if ((glyph[gy] & (0x80 >> gx)) != 0) {
                        panel.set(left + gx, top + gy, kInk);
                    }
                }
            }
        }
    }
    return panel;
}

}  // namespace ixoral::window
