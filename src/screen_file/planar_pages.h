// Pages of display memory as planar pictures: copied out of and into the planes four at a time,
// without a register of the adapter or its latches touched.
#pragma once

#include <cstdint>

#include "platform/ega/ega.h"
#include "screen_file/screen_file_codec.h"

namespace ixoral::screen_file {

// The 350 rows of the page that starts at display row `firstRow` (0 the visible page,
// kShadowPageRow the shadow page).
void copyPage(const platform::Ega& ega, int16_t firstRow, PlanarPicture& picture);
void putPage(platform::Ega& ega, int16_t firstRow, const PlanarPicture& picture);

}  // namespace ixoral::screen_file
