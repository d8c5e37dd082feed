/*
 * Moves a page between display memory and a planar picture, one byte column at a time. Each step
 * carries the bytes of all planes in one 32-bit value, and both directions use the same packing.
 */
#include "screen_file/planar_pages.h"

namespace ixoral::screen_file {

namespace {

uint16_t offsetOf(int16_t firstRow, int row, int column) {
    return static_cast<uint16_t>((firstRow + row) * kPlaneRowBytes + column);
}

}  // namespace

void copyPage(const platform::Ega& ega, int16_t firstRow, PlanarPicture& picture) {
    for (int row = 0; row < kRows; ++row) {
        uint8_t* bytes = picture.row(row);
        for (int column = 0; column < kPlaneRowBytes; ++column) {
            const uint32_t planes = ega.planeBytes(offsetOf(firstRow, row, column));
            for (int plane = 0; plane < platform::Ega::kPlanes; ++plane) {
                // Plane p occupies bits 8p to 8p + 7, and a picture row holds its planes one after
                // another: for plane 2, column 5, bits 16 to 23 go to index 2 * kPlaneRowBytes +
                // 5.
                bytes[plane * kPlaneRowBytes + column] =
                    static_cast<uint8_t>(planes >> (8 * plane));
            }
        }
    }
}

void putPage(platform::Ega& ega, int16_t firstRow, const PlanarPicture& picture) {
    for (int row = 0; row < kRows; ++row) {
        const uint8_t* bytes = picture.row(row);
        for (int column = 0; column < kPlaneRowBytes; ++column) {
            uint32_t planes = 0;
            for (int plane = 0; plane < platform::Ega::kPlanes; ++plane) {
                planes |= uint32_t{bytes[plane * kPlaneRowBytes + column]} << (8 * plane);
            }
            ega.setPlaneBytes(offsetOf(firstRow, row, column), planes);
        }
    }
}

}  // namespace ixoral::screen_file
