// The zoom box: a rectangle with the proportions of the picture, moved and resized with the
// keyboard over the picture on the screen; on Esc the region under it becomes the region of the
// next picture. The box is drawn by toggling its outline (XOR 15) on the visible page only.
#pragma once

#include "tools/tool_context.h"

namespace ixoral {

// Takes the box's shape from the steps of the picture, puts the start box in the middle and
// shows it with its coordinates.
void initZoomBox(ToolContext& ctx);
// The key loop; on Esc realStart, imagStart and imagSide describe the region under the box.
void zoomBox(ToolContext& ctx);
// Toggles the outline, one pixel outside the box; drawing it twice restores the picture.
void drawZoomBox(ToolContext& ctx);
// Writes the box's extent on the top text row.
void showBoxCoordinates(ToolContext& ctx);

}  // namespace ixoral
