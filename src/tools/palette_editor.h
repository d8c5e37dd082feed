// The palette editor: registers 1 to 14 changed one by one over the picture, kept in `palette`.
#pragma once

#include <cstdint>

#include "tools/tool_context.h"

namespace ixoral {

// Returns after Enter has ended the editing and Esc has left the recoloured picture.
void paletteEditor(ToolContext& ctx);
// Writes the value of register i in the editor's table.
void showRegisterValue(ToolContext& ctx, int16_t index);
// Toggles the mark under the number of register i (XOR with colour 15).
void toggleRegisterMark(ToolContext& ctx, int16_t index);

}  // namespace ixoral
