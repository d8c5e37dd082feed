// Pixels, rectangles and lines in the drawing colour, through Set/Reset and the Bit Mask: every
// masked byte is read (loading the latches) and written back with FFh.
#include "draw/ega_screen.h"

namespace ixoral {

namespace {

void loadBitMask(platform::Ega& ega, uint8_t bits) {
    ega.set(platform::gc::BitMask{bits});
}

void readModifyWrite(platform::Ega& ega, uint16_t offset) {
    ega.read(offset);
    ega.write(offset, 0xFF);
}

}  // namespace

void setDrawColor(Screen& screen, int16_t color) {
    screen.ega.set(platform::gc::SetReset{static_cast<uint8_t>(color)});
}

void plotPixel(Screen& screen, int16_t x, int16_t y) {
    platform::Ega& ega = screen.ega;
    loadBitMask(ega, pixelBitMask[x & 7]);
    readModifyWrite(ega, pixelOffset(x, y));
}

void fillRect(Screen& screen, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    platform::Ega& ega = screen.ega;
    std::array<uint8_t, 80>& fill = screen.display.fillBuffer;
    uint16_t offset = pixelOffset(x1, y1);
    // The bytes one row of the rectangle touches.
    const int n = (x2 >> 3) - (x1 >> 3) + 1;
    const uint8_t leftMask = leftEdgeMask[x1 & 7];
    const uint8_t rightMask = rightEdgeMask[x2 & 7];
    fill.fill(0xFF);
    for (int y = y1; y <= y2; ++y) {
        if (n == 1) {
            loadBitMask(ega, leftMask & rightMask);
            readModifyWrite(ega, offset);
        } else if (n >= 2) {
            loadBitMask(ega, leftMask);
            readModifyWrite(ega, offset);
            ++offset;
            if (n > 2) {
                // The interior goes as one block of plain writes: with Bit Mask FFh the latches
                // do not count.
                loadBitMask(ega, 0xFF);
                ega.writeRun(offset, static_cast<uint16_t>(n - 2), 0xFF);
                offset = static_cast<uint16_t>(offset + n - 2);
            }
            loadBitMask(ega, rightMask);
            readModifyWrite(ega, offset);
        }
        offset = static_cast<uint16_t>(offset + (81 - n));
    }
}

void drawHLine(Screen& screen, int16_t x1, int16_t x2, int16_t y) {
    platform::Ega& ega = screen.ega;
    uint16_t offset = pixelOffset(x1, y);
    // One access per pixel, so under XOR every pixel of the run is toggled exactly once.
    for (int x = x1; x <= x2; ++x) {
        loadBitMask(ega, pixelBitMask[x & 7]);
        readModifyWrite(ega, offset);
        if (((x + 1) & 7) == 0) {
            ++offset;
        }
    }
}

void drawVLine(Screen& screen, int16_t y1, int16_t y2, int16_t x) {
    platform::Ega& ega = screen.ega;
    uint16_t offset = pixelOffset(x, y1);
    loadBitMask(ega, pixelBitMask[x & 7]);
    for (int y = y1; y <= y2; ++y) {
        readModifyWrite(ega, offset);
        offset = static_cast<uint16_t>(offset + platform::Ega::kBytesPerRow);
    }
}

}  // namespace ixoral
