// Moving display memory around: latch copies of blocks between the visible page and the shadow
// page, and whole rows of the four planes through ordinary memory.
#include <algorithm>

#include "draw/ega_screen.h"

namespace ixoral {

// The block size comes from backupRect, not from the arguments, so saving and restoring move the
// same area. Whole bytes are copied, so the low three bits of srcX and dstX have no effect.
void copyVideoBlock(Screen& screen, int16_t srcX, int16_t srcY, int16_t dstX, int16_t dstY) {
    platform::Ega& ega = screen.ega;
    const BackupRect& rect = screen.display.backupRect;
    ega.set(platform::gc::Mode{.writeMode = 1});
    uint16_t src = pixelOffset(srcX, srcY);
    uint16_t dst = pixelOffset(dstX, dstY);
    // Width plus skip is one full row: 3 bytes copied and 77 skipped advance the offset by 80.
    const auto rowSkip = static_cast<uint16_t>(platform::Ega::kBytesPerRow - rect.widthBytes);
    for (int row = 0; row < rect.height; ++row) {
        // Each read loads the four latches; write mode 1 stores them into the enabled planes.
        const int width = std::max<int>(rect.widthBytes, 0);
        ega.copyRun(src, dst, static_cast<uint16_t>(width), 0xFF);
        src = static_cast<uint16_t>(src + width + rowSkip);
        dst = static_cast<uint16_t>(dst + width + rowSkip);
    }
    // Back to write mode 0, which the drawing primitives expect.
    ega.set(platform::gc::Mode{});
}

void backupScreenRect(Screen& screen, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    BackupRect& rect = screen.display.backupRect;
    rect.x = x1;
    rect.y = y1;
    // Both edges count, widened to whole bytes: x1 = 10 and x2 = 30 give 3 - 1 + 1 = 3 bytes,
    // pixels 8 to 31.
    rect.widthBytes = static_cast<int16_t>((x2 >> 3) - (x1 >> 3) + 1);
    rect.height = static_cast<int16_t>(y2 - y1 + 1);
    // rect must be filled in by now, since the copy takes its size from it. The block lands at the
    // left edge of the shadow page's first row, so a second backup overwrites the first.
    copyVideoBlock(screen, x1, y1, 0, kShadowPageRow);
}

void restoreScreenRect(Screen& screen) {
    const BackupRect& rect = screen.display.backupRect;
    copyVideoBlock(screen, 0, kShadowPageRow, rect.x, rect.y);
}

void readPlaneRow(Screen& screen, int16_t y) {
    platform::Ega& ega = screen.ega;
    const uint16_t start = pixelOffset(0, y);
    for (int plane = 0; plane < platform::Ega::kPlanes; ++plane) {
        // In read mode 0 a read returns one plane, hence a pass for each.
        ega.set(platform::gc::ReadMapSelect{static_cast<uint8_t>(plane)});
        ega.readBytes(start, screen.display.planeRowBuf[plane]);
    }
}

void writePlaneRow(Screen& screen, int16_t y) {
    platform::Ega& ega = screen.ega;
    const uint16_t start = pixelOffset(0, y);
    // With Bit Mask FFh and Set/Reset disabled, the buffer's bytes reach memory unchanged by the
    // latches or the drawing colour.
    ega.set(platform::gc::BitMask{0xFF});
    ega.set(platform::gc::EnableSetReset{0x00});
    for (int plane = 0; plane < platform::Ega::kPlanes; ++plane) {
        ega.set(platform::seq::MapMask{static_cast<uint8_t>(1 << plane)});
        ega.writeBytes(start, screen.display.planeRowBuf[plane]);
    }
    // Restores the drawing state; the Bit Mask can stay, as each primitive loads its own.
    ega.set(platform::gc::EnableSetReset{0x0F});
    ega.set(platform::seq::MapMask{0x0F});
}

}  // namespace ixoral
