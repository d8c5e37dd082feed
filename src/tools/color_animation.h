// Colour cycling: the values of palette registers 1..n rotate until Esc; `palette` stays as it is.
#pragma once

#include <cstdint>

#include "tools/tool_context.h"

namespace ixoral {

// n is 3 (colours 1 to 3 repeat) or 14. Returns after Esc with the registers loaded from `palette`.
void animateColors(ToolContext& ctx, int16_t n);

}  // namespace ixoral
