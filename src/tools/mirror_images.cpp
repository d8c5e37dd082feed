/*
 * Rewrites the displayed picture so that one half or quadrant is repeated as its mirror image in
 * the rest. Left-right mirroring goes through a plane row buffer and reverses bits, since a byte
 * holds eight pixels; top-bottom mirroring copies rows unchanged inside display memory. The
 * quadrant operations first complete their own half sideways and then call a top-bottom mirror,
 * which needs finished rows and also makes the backup.
 */
#include "tools/mirror_images.h"

#include "draw/ega_screen.h"

namespace ixoral {

namespace {

constexpr int16_t kLastRow = 349;
constexpr int16_t kHalfRows = 175;
constexpr int16_t kLastColumn = 639;
constexpr int16_t kHalfColumns = 320;
constexpr int kHalfRowBytes = 40;

// The eight pixels of a byte in mirror order: its bits reversed, halves, pairs and bits swapped.
uint8_t reverseBits(uint8_t byte) {
    // For 0x13 (00010011) the three swaps give 0x31, 0xC4 and 0xC8 (11001000).
    unsigned bits = byte;
    bits = ((bits & 0xF0u) >> 4) | ((bits & 0x0Fu) << 4);
    bits = ((bits & 0xCCu) >> 2) | ((bits & 0x33u) << 2);
    bits = ((bits & 0xAAu) >> 1) | ((bits & 0x55u) << 1);
    return static_cast<uint8_t>(bits);
}

enum class MirrorDirection { LeftToRight, RightToLeft };

void mirrorRows(ToolContext& ctx, int16_t firstRow, int16_t endRow, MirrorDirection direction) {
    for (int y = firstRow; y < endRow; ++y) {
        readPlaneRow(ctx.screen, static_cast<int16_t>(y));
        for (auto& row : ctx.screen.display.planeRowBuf) {
            // Bytes 0..39 and 79..40 do not overlap, so the row can be changed in place. From left
            // to right, byte 0 (pixels 0 to 7) lands reversed in byte 79 (pixels 632 to 639).
            for (int k = 0; k < kHalfRowBytes; ++k) {
                if (direction == MirrorDirection::LeftToRight) {
                    row[79 - k] = reverseBits(row[k]);
                } else {
                    row[k] = reverseBits(row[79 - k]);
                }
            }
        }
        writePlaneRow(ctx.screen, static_cast<int16_t>(y));
    }
}

void backupPicture(ToolContext& ctx) {
    backupScreenRect(ctx.screen, 0, 0, kLastColumn, kLastRow);
}

}  // namespace

void drawRectOutline(ToolContext& ctx, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    // The verticals leave out the corner rows: for y1 = 10 and y2 = 20 they run from 11 to 19.
    // Under XOR a corner drawn twice would vanish.
    const auto inner1 = static_cast<int16_t>(y1 + 1);
    const auto inner2 = static_cast<int16_t>(y2 - 1);
    drawHLine(ctx.screen, x1, x2, y1);
    drawVLine(ctx.screen, inner1, inner2, x2);
    drawHLine(ctx.screen, x1, x2, y2);
    drawVLine(ctx.screen, inner1, inner2, x1);
}

void drawWhiteBorder(ToolContext& ctx) {
    setDrawColor(ctx.screen, 15);
    drawRectOutline(ctx, 0, kShadowPageRow, kLastColumn, kShadowPageRow + kLastRow);
}

void copyRow(ToolContext& ctx, int16_t sourceRow, int16_t destinationRow) {
    platform::Ega& ega = ctx.machine.ega();
    // In write mode 1 the EGA stores its latches and ignores the byte sent, so 0xFF is a dummy.
    // Each read must come before its write, as it loads the latches.
    ega.set(platform::gc::Mode{.writeMode = 1});
    const auto source = static_cast<uint16_t>(sourceRow * platform::Ega::kBytesPerRow);
    const auto destination = static_cast<uint16_t>(destinationRow * platform::Ega::kBytesPerRow);
    for (uint16_t i = 0; i < platform::Ega::kBytesPerRow; ++i) {
        ega.read(static_cast<uint16_t>(source + i));
        ega.write(static_cast<uint16_t>(destination + i), 0xFF);
    }
    // While write mode 1 stays on, later writes would store latches instead of the data sent.
    ega.set(platform::gc::Mode{});
}

void mirrorRowsLeftToRight(ToolContext& ctx, int16_t firstRow, int16_t endRow) {
    mirrorRows(ctx, firstRow, endRow, MirrorDirection::LeftToRight);
}

void mirrorRowsRightToLeft(ToolContext& ctx, int16_t firstRow, int16_t endRow) {
    mirrorRows(ctx, firstRow, endRow, MirrorDirection::RightToLeft);
}

void mirrorTopInBottom(ToolContext& ctx) {
    setDrawColor(ctx.screen, 15);
    // These rows stay white only until the copies replace them: row 0 goes to 349 and row 174 to
    // 175.
    fillRect(ctx.screen, 0, kHalfRows, kLastColumn, kLastRow);
    for (int16_t i = 0; i < kHalfRows; ++i) {
        copyRow(ctx, i, static_cast<int16_t>(kLastRow - i));
    }
    backupPicture(ctx);
}

void mirrorBottomInTop(ToolContext& ctx) {
    setDrawColor(ctx.screen, 15);
    fillRect(ctx.screen, 0, 0, kLastColumn, kHalfRows - 1);
    for (int16_t i = 0; i < kHalfRows; ++i) {
        copyRow(ctx, static_cast<int16_t>(kLastRow - i), i);
    }
    backupPicture(ctx);
}

void mirrorLeftOnRight(ToolContext& ctx) {
    setDrawColor(ctx.screen, 15);
    fillRect(ctx.screen, kHalfColumns, 0, kLastColumn, kLastRow);
    // endRow is exclusive, so kLastRow + 1 takes in all 350 rows.
    mirrorRowsLeftToRight(ctx, 0, kLastRow + 1);
    backupPicture(ctx);
}

void mirrorRightOnLeft(ToolContext& ctx) {
    setDrawColor(ctx.screen, 15);
    fillRect(ctx.screen, 0, 0, kHalfColumns - 1, kLastRow);
    mirrorRowsRightToLeft(ctx, 0, kLastRow + 1);
    backupPicture(ctx);
}

void mirrorUpperLeftQuadrant(ToolContext& ctx) {
    setDrawColor(ctx.screen, 15);
    fillRect(ctx.screen, kHalfColumns, 0, kLastColumn, kHalfRows - 1);
    fillRect(ctx.screen, 0, kHalfRows, kLastColumn, kLastRow);
    mirrorRowsLeftToRight(ctx, 0, kHalfRows);
    // Pixel (0, 0) is by now also at (639, 0); this call adds (0, 349) and (639, 349).
    mirrorTopInBottom(ctx);
}

void mirrorLowerLeftQuadrant(ToolContext& ctx) {
    setDrawColor(ctx.screen, 15);
    fillRect(ctx.screen, 0, 0, kLastColumn, kHalfRows - 1);
    fillRect(ctx.screen, kHalfColumns, kHalfRows, kLastColumn, kLastRow);
    mirrorRowsLeftToRight(ctx, kHalfRows, kLastRow + 1);
    mirrorBottomInTop(ctx);
}

void mirrorUpperRightQuadrant(ToolContext& ctx) {
    setDrawColor(ctx.screen, 15);
    fillRect(ctx.screen, 0, 0, kHalfColumns - 1, kHalfRows - 1);
    fillRect(ctx.screen, 0, kHalfRows, kLastColumn, kLastRow);
    mirrorRowsRightToLeft(ctx, 0, kHalfRows);
    mirrorTopInBottom(ctx);
}

void mirrorLowerRightQuadrant(ToolContext& ctx) {
    setDrawColor(ctx.screen, 15);
    // The two fills spare columns 320 to 639 of rows 175 to 349, the source quadrant.
    fillRect(ctx.screen, 0, 0, kLastColumn, kHalfRows - 1);
    fillRect(ctx.screen, 0, kHalfRows, kHalfColumns - 1, kLastRow);
    mirrorRowsRightToLeft(ctx, kHalfRows, kLastRow + 1);
    mirrorBottomInTop(ctx);
}

}  // namespace ixoral
