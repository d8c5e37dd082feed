// Text on the graphics screen in 8 x 14 character cells (80 columns, 25 rows, both counted from
// 1), written cell by cell through the video BIOS character output. On the graphics screen the
// character pixels take the text colour and the rest of each cell colour index 0, on the visible
// page only; in text mode the same call writes the cells with the colour as their attribute.
#pragma once

#include <cstdint>
#include <string_view>

#include "draw/screen.h"

namespace ixoral {

// Puts the Graphics Controller into the state the BIOS character output expects: Bit Mask FFh,
// Mode 00h, Data Rotate/Function Select 00h, Enable Set/Reset 00h. Call it before writing text
// on the graphics screen; the drawing state returns with the next enterGraphicsMode.
void resetGraphicsControllerForText(Screen& screen);

// Writes `text` from cell (row1, column1) on, one column per character, in `textColor`.
void writeGraphicsText(Screen& screen, int row1, int column1, int16_t textColor,
                       std::string_view text);

}  // namespace ixoral
