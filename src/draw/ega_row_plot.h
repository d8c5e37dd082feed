// A whole row of the picture in one call, with the effect of the per-pixel drawing primitives.
#pragma once

#include <array>
#include <cstdint>

#include "draw/screen.h"

namespace ixoral {

// The drawing colour of each of a row's 640 pixels, as setDrawColor takes it.
using RowColors = std::array<int16_t, 640>;

// Has exactly the effect of
//     for x = 0..639: setDrawColor(colours[x]); plotPixel(x, y);
//                     and with `mirror` then plotPixel(639 - x, 349 - y)
// on display memory and on the adapter: Set/Reset holds colours[639], the Bit Mask the bit of
// the last pixel plotted, the index registers and the latches are what that pixel's access left.
// While the adapter writes as the pixel primitives expect (write mode 0, function replace,
// Enable Set/Reset 0Fh, Map Mask 0Fh: then neither the data rotation nor the read mode counts)
// and y is a row of the visible page, every byte of the row is built once from the colours and
// only the last pixel goes through the adapter; otherwise every pixel does.
void plotPixelRow(Screen& screen, int16_t y, const RowColors& colors, bool mirror);

}  // namespace ixoral
