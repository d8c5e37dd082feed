// The cross-hair: a small cross moved with the keyboard over a picture; on Esc the point under
// its centre becomes the parameter of the next picture. The arms are toggled (XOR 15) on the
// visible page only; the centre belongs to both and keeps the picture's colour.
#pragma once

#include "tools/tool_context.h"

namespace ixoral {

// Puts the cross-hair in the middle of the screen and shows it with its coordinates.
void initCrossHair(ToolContext& ctx);
// The key loop; on Esc paramReal and paramImag take the centre's point and customRegion is 0.
void crossHair(ToolContext& ctx);
// Toggles both arms, clipped to the picture; drawing them twice restores the picture.
void drawCrossHair(ToolContext& ctx);
// Writes the centre's coordinates on the top text row.
void showCrossHairCoordinates(ToolContext& ctx);

}  // namespace ixoral
