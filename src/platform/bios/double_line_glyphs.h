// The box-drawing characters with double lines (B5h..BEh, C6h..CEh, CFh..D8h), drawn to the
// geometry of the single-line ones: the console font maps these codes onto its single-line
// glyphs, and the program's frame is a double line.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/bios/font.h"

namespace ixoral::platform {

// The glyph of a double-line box character, or nothing for any other code.
std::optional<Font::Glyph> doubleLineGlyph(uint8_t cp437);

}  // namespace ixoral::platform
