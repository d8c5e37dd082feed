// The INPUT COORDINATES dialog: the region of a parameter plane or the parameter of a dynamic
// plane, typed as numbers, echoed in a fixed format and confirmed with y/n. Also the character
// test and the input-error reaction shared by every dialog that reads a number.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dialogs/dialog_answers.h"
#include "dialogs/dialog_context.h"

namespace ixoral {

// Asks the fields of the current fractalType (the region for kinds 1 and 3, the parameter for
// kinds 2 and 4) until the user accepts them; returns Chosen.
DialogResult enterCoordinates(DialogContext& ctx);

// 1 when inputLine holds anything but digits, points and a sign as its very first character.
int16_t hasNonNumericChar(const DialogContext& ctx);

// The y/n question under the fields: 1 for n or N (ask again), 0 for y or Y.
int16_t confirmValues(DialogContext& ctx);

// Beep, the input-error message on the help row, wait for Enter, clear the help row.
void showInputError(DialogContext& ctx);

}  // namespace ixoral
