// The cross-hair: a small cross moved with the keyboard over a picture; on Esc the point under
// its centre becomes the parameter of the next picture. The arms are toggled (XOR 15) on the
// visible page only; the centre belongs to both and keeps the picture's colour.
#pragma once

#include "shell/app.h"

namespace ixoral {

// Puts the cross-hair in the middle of the screen and shows it with its coordinates.
void initCrossHair(App& app);
// The key loop; on Esc paramReal and paramImag take the centre's point and customRegion is 0.
void crossHair(App& app);
// Toggles both arms, clipped to the picture; drawing them twice restores the picture.
void drawCrossHair(App& app);
// Writes the centre's coordinates on the top text row.
void showCrossHairCoordinates(App& app);

}  // namespace ixoral
