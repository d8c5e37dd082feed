// Picture changes on the pixels themselves: the white border and the eight mirror operations.
// They work on whole display rows; the mirrors end with the result copied into the shadow page,
// the border is drawn straight into the shadow page and shown by restoreScreenRect.
#pragma once

#include <cstdint>

#include "tools/tool_context.h"

namespace ixoral {

// The outermost pixels of the picture in the shadow page take colour 15.
void drawWhiteBorder(ToolContext& ctx);
// The outline of x1..x2 by y1..y2 in the drawing colour, each pixel once (corners with the
// horizontal lines).
void drawRectOutline(ToolContext& ctx, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Copies a whole display row, all four planes, through the latches.
void copyRow(ToolContext& ctx, int16_t sourceRow, int16_t destinationRow);
// For rows first..end-1: the right half becomes the mirror image of the left half, or the
// left half that of the right half.
void mirrorRowsLeftToRight(ToolContext& ctx, int16_t firstRow, int16_t endRow);
void mirrorRowsRightToLeft(ToolContext& ctx, int16_t firstRow, int16_t endRow);

void mirrorTopInBottom(ToolContext& ctx);
void mirrorBottomInTop(ToolContext& ctx);
void mirrorLeftOnRight(ToolContext& ctx);
void mirrorRightOnLeft(ToolContext& ctx);
void mirrorUpperLeftQuadrant(ToolContext& ctx);
void mirrorLowerLeftQuadrant(ToolContext& ctx);
void mirrorUpperRightQuadrant(ToolContext& ctx);
void mirrorLowerRightQuadrant(ToolContext& ctx);

}  // namespace ixoral
