// Text cells through the character generator, or the four planes, through the palette registers.
#include "platform/machine/scanout.h"

#include <array>

#include "platform/machine/machine.h"

namespace ixoral::platform {

namespace {

// Turns the machine's current display state into a 640 x 350 RGB frame. scanOut makes the frame
// fit, resolves the palette registers to RGB once, and passes those colours to the text or the
// graphics renderer according to the BIOS mode. Both renderers write straight into the pixel
// buffer and rely on that size.
constexpr int kCursorFirstRow = Font::kHeight - 2;

// The two bits weigh 0xAA and 0x55, giving the levels 0x00, 0x55, 0xAA and 0xFF; the sum cannot
// overflow the byte.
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

// For each byte of a plane, its eight bits spread to the lowest bit of eight nibbles, the
// leftmost pixel (bit 7) in the lowest nibble: the four planes' spreads, shifted by their plane
// numbers and joined, hold the colour indices of the byte's eight pixels.
constexpr std::array<uint32_t, 256> kSpread = [] {
    std::array<uint32_t, 256> spread{};
    for (uint32_t b = 0; b < 256; ++b) {
        for (int bit = 0; bit < 8; ++bit) {
            // Byte 0x81 becomes 0x10000001: bit 7 lands in nibble 0 and bit 0 in nibble 7.
            spread[b] |= ((b >> (7 - bit)) & 1u) << (4 * bit);
        }
    }
    return spread;
}();

// Advances the caller's pointer, so successive calls fill adjacent pixels.
void put(uint8_t*& out, Rgb c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out += 3;
}

void scanOutGraphics(const Ega& ega, const std::array<Rgb, 16>& colors, RgbImage& frame) {
    uint8_t* out = frame.pixels.data();
    // The output pointer runs on without a step between rows, so eight pixels per plane byte must
    // add up to exactly the frame's width.
    for (int offset = 0; offset < kFrameHeight * Ega::kBytesPerRow; ++offset) {
        const uint32_t planes = ega.planeBytes(static_cast<uint16_t>(offset));
        // Plane 0 is the lowest byte. With bit 7 set in planes 0 and 3 only, the leftmost pixel
        // gets index 1 | 8 = 9.
        const uint32_t indices = kSpread[planes & 0xFF] | kSpread[(planes >> 8) & 0xFF] << 1 |
                                 kSpread[(planes >> 16) & 0xFF] << 2 | kSpread[planes >> 24] << 3;
        for (int bit = 0; bit < 8; ++bit) {
            put(out, colors[(indices >> (4 * bit)) & 15]);
        }
    }
}

void scanOutText(const Machine& machine, bool cursorOn, const std::array<Rgb, 16>& colors,
                 RgbImage& frame) {
    const TextScreen& text = machine.text();
    const Font& font = machine.font();
    const bool showCursor = cursorOn && text.cursorVisible();
    for (int row = 0; row < TextScreen::kRows; ++row) {
        for (int column = 0; column < TextScreen::kColumns; ++column) {
            const uint8_t attribute = text.attribute(row, column);
            // Indexed by a glyph bit: 0 is background, 1 foreground. Attribute 0x1F gives colours
            // 1 and 15.
            const std::array<Rgb, 2> ink{colors[attribute >> 4], colors[attribute & 0x0F]};
            const Font::Glyph& glyph = font.glyph(text.character(row, column));
            const bool cursorHere =
                showCursor && row == text.cursorRow && column == text.cursorColumn;
            for (int line = 0; line < Font::kHeight; ++line) {
                const bool underline = cursorHere && line >= kCursorFirstRow;
                const uint8_t bits = underline ? 0xFF : glyph[line];
                const int y = row * Font::kHeight + line;
                uint8_t* out = &frame.pixels[(static_cast<size_t>(y) * frame.width +
                                              static_cast<size_t>(column) * Font::kWidth) *
                                             3];
                for (int bit = 0; bit < Font::kWidth; ++bit) {
                    put(out, ink[(bits >> (7 - bit)) & 1]);
                }
            }
        }
    }
}

}  // namespace

Rgb egaColor(uint8_t value) {
    // Value 0x14 sets bits 4 and 2: red 0xAA, green 0x55, blue 0.
    return {channel(value, 2, 5), channel(value, 1, 4), channel(value, 0, 3)};
}

void scanOut(const Machine& machine, bool cursorOn, RgbImage& frame) {
    // A frame that already fits keeps its buffer, since the renderers overwrite every pixel.
    if (frame.width != kFrameWidth || frame.height != kFrameHeight) {
        frame = RgbImage(kFrameWidth, kFrameHeight);
    }
    const std::array<Rgb, 16> colors = paletteColors(machine.ega());
    if (machine.bios().mode() == VideoMode::Text) {
        scanOutText(machine, cursorOn, colors, frame);
    } else {
        scanOutGraphics(machine.ega(), colors, frame);
    }
}

RgbImage scanOut(const Machine& machine, bool cursorOn) {
    RgbImage frame;
    // The empty frame has size 0 x 0, so this call allocates it.
    scanOut(machine, cursorOn, frame);
    return frame;
}

}  // namespace ixoral::platform
