// Each of the row's 640 pixels is plotted, so every bit of the row's 80 bytes (and of the mirror
// row's) ends up holding its pixel's colour, whatever the byte held before: a plotted pixel takes
// all four planes from Set/Reset, the other bits of its byte are written back from the latches
// just loaded. What the old contents still decide is the latches of the last access, which hold
// its byte with the earlier pixels already set and its own bit as it was; the last pixel is
// therefore left out of the bytes and plotted through the adapter.
#include "draw/ega_row_plot.h"

#include "draw/ega_screen.h"

namespace ixoral {
namespace {

using platform::Ega;

constexpr int16_t kLastColumn = Ega::kWidth - 1;
constexpr int16_t kLastRow = Ega::kHeight - 1;

// FFh in the planes of the colour's bits, as Set/Reset spreads it over the four planes.
constexpr std::array<uint32_t, 16> kColorPlanes = [] {
    std::array<uint32_t, 16> planes{};
    for (unsigned c = 0; c < 16; ++c) {
        for (unsigned p = 0; p < 4; ++p) {
            if (c & (1u << p)) {
                planes[c] |= 0xFFu << (8 * p);
            }
        }
    }
    return planes;
}();

bool drawsWholeBytes(const Ega& ega, int16_t y) {
    using namespace platform;
    return y >= 0 && y <= kLastRow && ega.get<gc::Mode>().writeMode == 0 &&
           ega.get<gc::DataRotate>().function == WriteFunction::Replace &&
           (ega.get<gc::EnableSetReset>().planes & 0x0F) == 0x0F &&
           (ega.get<seq::MapMask>().planes & 0x0F) == 0x0F;
}

// The four planes of the byte that holds pixels colours[0..7]: the first pixel in bit 7, or in
// bit 0 for the mirror row, which runs the other way.
uint32_t planesOf(const int16_t* colors, bool reversed) {
    uint32_t planes = 0;
    for (unsigned i = 0; i < 8; ++i) {
        const unsigned bit = reversed ? i : 7 - i;
        planes |= kColorPlanes[static_cast<unsigned>(colors[i]) & 15] & (0x01010101u << bit);
    }
    return planes;
}

void plotEachPixel(Screen& screen, int16_t y, const RowColors& colors, bool mirror) {
    for (int16_t x = 0; x <= kLastColumn; ++x) {
        setDrawColor(screen, colors[static_cast<size_t>(x)]);
        plotPixel(screen, x, y);
        if (mirror) {
            plotPixel(screen, static_cast<int16_t>(kLastColumn - x),
                      static_cast<int16_t>(kLastRow - y));
        }
    }
}

}  // namespace

void plotPixelRow(Screen& screen, int16_t y, const RowColors& colors, bool mirror) {
    Ega& ega = screen.ega;
    if (!drawsWholeBytes(ega, y)) {
        plotEachPixel(screen, y, colors, mirror);
        return;
    }
    const uint16_t row = pixelOffset(0, y);
    const uint16_t mirrorRow = pixelOffset(0, static_cast<int16_t>(kLastRow - y));
    // The last access: pixel 639 of the row, or its point image, pixel 0 of the mirror row.
    const int16_t lastX = mirror ? 0 : kLastColumn;
    const int16_t lastY = mirror ? static_cast<int16_t>(kLastRow - y) : y;
    const uint16_t lastOffset = pixelOffset(lastX, lastY);
    const uint32_t lastBit = 0x01010101u * pixelBitMask[static_cast<size_t>(lastX & 7)];
    const uint32_t lastBefore = ega.planeBytes(lastOffset);
    for (int b = 0; b < Ega::kBytesPerRow; ++b) {
        const int16_t* pixels = colors.data() + 8 * b;
        ega.setPlaneBytes(static_cast<uint16_t>(row + b), planesOf(pixels, false));
        if (mirror) {
            ega.setPlaneBytes(static_cast<uint16_t>(mirrorRow + Ega::kBytesPerRow - 1 - b),
                              planesOf(pixels, true));
        }
    }
    ega.setPlaneBytes(lastOffset, (ega.planeBytes(lastOffset) & ~lastBit) | (lastBefore & lastBit));
    setDrawColor(screen, colors[kLastColumn]);
    plotPixel(screen, lastX, lastY);
}

}  // namespace ixoral
