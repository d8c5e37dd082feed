// A decoded screen file as the monitor would show it: the colour indices of the picture through
// the file's own palette.
#pragma once

#include <array>
#include <cstdint>

#include "platform/machine/scanout.h"
#include "screen_file/screen_file_codec.h"

namespace ixoral::image {

// The 640 x 350 pixels of `picture`, each colour index through `palette` (the low six bits of
// each value count, as in the palette registers).
platform::RgbImage pictureImage(const screen_file::PlanarPicture& picture,
                                const std::array<int16_t, 16>& palette);

}  // namespace ixoral::image
