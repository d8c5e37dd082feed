// Picture changes on the pixels themselves: the white border and the eight mirror operations.
// They work on whole display rows; the mirrors end with the result copied into the shadow page,
// the border is drawn straight into the shadow page and shown by restoreScreenRect.
#pragma once

#include <cstdint>

#include "shell/app.h"

namespace ixoral {

// The outermost pixels of the picture in the shadow page take colour 15.
void drawWhiteBorder(App& app);
// The outline of x1..x2 by y1..y2 in the drawing colour, each pixel once (corners with the
// horizontal lines).
void drawRectOutline(App& app, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Copies a whole display row, all four planes, through the latches.
void copyRow(App& app, int16_t sourceRow, int16_t destinationRow);
// For rows first..end-1: the right half becomes the mirror image of the left half, or the
// left half that of the right half.
void mirrorRowsLeftToRight(App& app, int16_t firstRow, int16_t endRow);
void mirrorRowsRightToLeft(App& app, int16_t firstRow, int16_t endRow);

void mirrorTopInBottom(App& app);
void mirrorBottomInTop(App& app);
void mirrorLeftOnRight(App& app);
void mirrorRightOnLeft(App& app);
void mirrorUpperLeftQuadrant(App& app);
void mirrorLowerLeftQuadrant(App& app);
void mirrorUpperRightQuadrant(App& app);
void mirrorLowerRightQuadrant(App& app);

}  // namespace ixoral
