// The palette editor: registers 1 to 14 changed one by one over the picture, kept in `palette`.
#pragma once

#include <cstdint>

#include "shell/app.h"

namespace ixoral {

// Returns after Enter has ended the editing and Esc has left the recoloured picture.
void paletteEditor(App& app);
// Writes the value of register i in the editor's table.
void showRegisterValue(App& app, int16_t index);
// Toggles the mark under the number of register i (XOR with colour 15).
void toggleRegisterMark(App& app, int16_t index);

}  // namespace ixoral
