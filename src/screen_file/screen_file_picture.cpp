// The planar picture: the decoder's plain sink and the coder's source.
#include <array>
#include <cstring>

#include "screen_file/screen_file_codec.h"

namespace ixoral::screen_file {

void PictureSink::fillRows(int row, int count, uint8_t value) {
    std::array<uint8_t, kRowBytes> bytes{};
    bytes.fill(value);
    // Each call gets the same local buffer, so a storeRow override must copy what it keeps.
    for (int end = row + count; row < end; ++row) {
        storeRow(row, bytes);
    }
}

void PlanarPicture::fillRows(int y, int count, uint8_t value) {
    // The rows are contiguous, so one memset spans them; y + count must not exceed kRows.
    std::memset(row(y), value, static_cast<size_t>(count) * kRowBytes);
}

void PlanarPicture::storeRow(int y, std::span<const uint8_t, kRowBytes> rowBytes) {
    std::memcpy(row(y), rowBytes.data(), kRowBytes);
}

bool PlanarPicture::operator==(const PlanarPicture& other) const {
    // Stops at kBytes: the slack behind the last row may hold the tail of a decoded run, which is
    // not picture.
    return std::memcmp(bytes.data(), other.bytes.data(), kBytes) == 0;
}

uint8_t PlanarPicture::colorAt(int x, int y) const {
    // Pixel x = 10 lies in byte 1, bit 5; set in planes 0 and 2 only, it gives 1 + 4 = 5.
    const int column = x >> 3;
    const int bit = 7 - (x & 7);
    uint8_t color = 0;
    for (int plane = 0; plane < 4; ++plane) {
        color |= static_cast<uint8_t>(((rowBytes(plane, y)[column] >> bit) & 1) << plane);
    }
    return color;
}

std::vector<uint8_t> PlanarPicture::colorIndices() const {
    std::vector<uint8_t> colors;
    colors.reserve(size_t{kRows} * kPlaneRowBytes * 8);
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kPlaneRowBytes * 8; ++x) {
            colors.push_back(colorAt(x, y));
        }
    }
    return colors;
}

}  // namespace ixoral::screen_file
