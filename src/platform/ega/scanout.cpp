// Text cells through the character generator, or the four planes, through the palette registers.
#include "platform/ega/scanout.h"

#include <array>

#include "platform/machine.h"

namespace ixoral::platform {

namespace {

// The cursor covers the bottom two lines of the character cell.
constexpr int kCursorFirstRow = Font::kHeight - 2;

// Builds one 8-bit colour channel from two bits of the value: the primary adds AAh and the
// secondary 55h, giving 00h, 55h, AAh or FFh. Both together make exactly FFh, so the sum never
// overflows the byte.
uint8_t channel(uint8_t value, int primaryBit, int secondaryBit) {
    const int primary = (value >> primaryBit) & 1;
    const int secondary = (value >> secondaryBit) & 1;
    return static_cast<uint8_t>(0xAA * primary + 0x55 * secondary);
}

// The 16 colours the palette registers select now.
std::array<Rgb, 16> paletteColors(const Ega& ega) {
    std::array<Rgb, 16> colors{};
    for (int i = 0; i < 16; ++i) {
        colors[i] = egaColor(ega.paletteRegister(i));
    }
    return colors;
}

// Draws each cell from its character's glyph, with the attribute's low four bits choosing the
// foreground and its high four the background. Bit 7 therefore selects one of the upper eight
// background colours and does not blink.
void scanOutText(const Machine& machine, bool cursorOn, const std::array<Rgb, 16>& colors,
                 RgbImage& frame) {
    const TextScreen& text = machine.text();
    const Font& font = machine.font();
    const bool showCursor = cursorOn && text.cursorVisible();
    for (int row = 0; row < TextScreen::kRows; ++row) {
        for (int column = 0; column < TextScreen::kColumns; ++column) {
            const uint8_t attribute = text.attribute(row, column);
            const Rgb foreground = colors[attribute & 0x0F];
            const Rgb background = colors[attribute >> 4];
            const Font::Glyph& glyph = font.glyph(text.character(row, column));
            const bool cursorHere =
                showCursor && row == text.cursorRow && column == text.cursorColumn;
            for (int line = 0; line < Font::kHeight; ++line) {
                const bool underline = cursorHere && line >= kCursorFirstRow;
                // On the cursor's lines all bits are set, so the cursor appears as a solid bar in
                // the cell's own foreground colour and hides the glyph there.
                const uint8_t bits = underline ? 0xFF : glyph[line];
                const int y = row * Font::kHeight + line;
                for (int bit = 0; bit < Font::kWidth; ++bit) {
                    // Bit 7 of the glyph line is the leftmost pixel, so shifting left by the
                    // column brings each pixel's bit under the 80h test.
                    const bool on = ((bits << bit) & 0x80) != 0;
                    frame.set(column * Font::kWidth + bit, y, on ? foreground : background);
                }
            }
        }
    }
}

void scanOutGraphics(const Ega& ega, const std::array<Rgb, 16>& colors, RgbImage& frame) {
    for (int y = 0; y < kFrameHeight; ++y) {
        for (int byteColumn = 0; byteColumn < Ega::kBytesPerRow; ++byteColumn) {
            const auto offset = static_cast<uint16_t>(y * Ega::kBytesPerRow + byteColumn);
            // The four plane bytes are fetched once for the eight pixels they share. planeByte
            // leaves the latches untouched, so drawing a frame cannot disturb the program's own
            // reads and writes.
            std::array<uint8_t, Ega::kPlanes> planes{};
            for (int p = 0; p < Ega::kPlanes; ++p) {
                planes[p] = ega.planeByte(p, offset);
            }
            for (int bit = 0; bit < 8; ++bit) {
                int index = 0;
                for (int p = 0; p < Ega::kPlanes; ++p) {
                    // Plane p supplies bit p of the colour index. With 80h in planes 0 and 2 and
                    // 00h in the others, the leftmost pixel gets 1 + 4 = 5 and the other seven get
                    // 0.
                    index |= ((planes[p] >> (7 - bit)) & 1) << p;
                }
                frame.set(byteColumn * 8 + bit, y, colors[index]);
            }
        }
    }
}

}  // namespace

// Red, green and blue take their primary bits from 2, 1 and 0 and their secondary bits from 5, 4
// and 3. For example, 14h has bits 2 and 4 set, which gives red AAh, green 55h and blue 00h.
Rgb egaColor(uint8_t value) {
    return {channel(value, 2, 5), channel(value, 1, 4), channel(value, 0, 3)};
}

void scanOut(const Machine& machine, bool cursorOn, RgbImage& frame) {
    // The image is replaced only when its size differs, so a caller can pass the same one for
    // frame after frame.
    if (frame.width != kFrameWidth || frame.height != kFrameHeight) {
        frame = RgbImage(kFrameWidth, kFrameHeight);
    }
    // The palette is converted once per frame and serves both modes, so a palette change shows
    // from the next scan-out on.
    const std::array<Rgb, 16> colors = paletteColors(machine.ega());
    if (machine.bios().mode() == VideoMode::Text) {
        scanOutText(machine, cursorOn, colors, frame);
    } else {
        scanOutGraphics(machine.ega(), colors, frame);
    }
}

RgbImage scanOut(const Machine& machine, bool cursorOn) {
    RgbImage frame;
    scanOut(machine, cursorOn, frame);
    return frame;
}

}  // namespace ixoral::platform
