// The drawing primitives of the graphics screen, written against the adapter's registers.
//
// Display memory: four planes, 80 bytes per row; the visible page is rows 0..349, the shadow
// page (the kept copy of the picture) rows 460..809. Every primitive expects the drawing state
// that enterGraphicsMode establishes: Mode 00h, function replace, Enable Set/Reset 0Fh, Map Mask
// 0Fh, the colour of the last setDrawColor in Set/Reset; each loads the Bit Mask it needs.
#pragma once

#include <array>
#include <cstdint>

#include "draw/screen.h"
#include "platform/ega/ega.h"

namespace ixoral {

inline constexpr int16_t kShadowPageRow = 460;

// The byte of display memory that holds pixel (x, y), in the 16-bit offset arithmetic of the
// adapter's segment: whatever the coordinates, the access stays inside the planes.
inline uint16_t pixelOffset(int16_t x, int16_t y) {
    return static_cast<uint16_t>(y * platform::Ega::kBytesPerRow + (x >> 3));
}

inline constexpr std::array<uint8_t, 8> pixelBitMask = {0x80, 0x40, 0x20, 0x10,
                                                        0x08, 0x04, 0x02, 0x01};
inline constexpr std::array<uint8_t, 8> reversedPixelMask = {0x01, 0x02, 0x04, 0x08,
                                                             0x10, 0x20, 0x40, 0x80};
inline constexpr std::array<uint8_t, 8> leftEdgeMask = {0xFF, 0x7F, 0x3F, 0x1F,
                                                        0x0F, 0x07, 0x03, 0x01};
inline constexpr std::array<uint8_t, 8> rightEdgeMask = {0x80, 0xC0, 0xE0, 0xF0,
                                                         0xF8, 0xFC, 0xFE, 0xFF};
inline constexpr std::array<int16_t, 16> defaultPalette = {0,  1,  2,  3,  4,  5,  20, 7,
                                                           56, 57, 58, 59, 60, 61, 62, 63};

// Loads one palette register, synchronised to the end of a vertical retrace.
void setPaletteRegister(Screen& screen, int16_t index, int16_t value);
void setDrawColor(Screen& screen, int16_t color);
void plotPixel(Screen& screen, int16_t x, int16_t y);
void fillRect(Screen& screen, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void drawHLine(Screen& screen, int16_t x1, int16_t x2, int16_t y);
void drawVLine(Screen& screen, int16_t y1, int16_t y2, int16_t x);
void copyVideoBlock(Screen& screen, int16_t srcX, int16_t srcY, int16_t dstX, int16_t dstY);
void backupScreenRect(Screen& screen, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void restoreScreenRect(Screen& screen);
void readPlaneRow(Screen& screen, int16_t y);
void writePlaneRow(Screen& screen, int16_t y);
// Graphics mode with display memory kept but the visible page cleared, the drawing state set up
// and the palette registers loaded from `palette` (first set to defaultPalette when
// `resetPalette` is nonzero).
void enterGraphicsMode(Screen& screen, std::array<int16_t, 16>& palette, int16_t resetPalette);
void enterTextMode(Screen& screen);

}  // namespace ixoral
