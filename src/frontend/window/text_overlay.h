// Text drawn over the window, never into the machine's screen: lines in the 8 x 14 font, light
// on a dark panel with a margin, for the status bar and the key list.
#pragma once

#include <span>
#include <string_view>

#include "platform/bios/font.h"
#include "platform/machine/scanout.h"

namespace ixoral::window {

// The panel for `lines` (ASCII; other bytes as their CP437 glyphs), as wide as the longest line.
platform::RgbImage drawTextPanel(const platform::Font& font,
                                 std::span<const std::string_view> lines);

}  // namespace ixoral::window
