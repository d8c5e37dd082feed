// The SET COLOR BOUNDARIES screen: the iteration counts at which the colours of methods 2 and 3
// change, chosen with the cursor keys before the picture is computed.
#pragma once

#include <cstdint>

#include "dialogs/dialog_context.h"

namespace ixoral {

// Resets the boundaries and palette entries 0 to 14, then edits colorBounds until Enter.
void editColorBounds(DialogContext& ctx);

// Reprints boundary `index` with `value`, highlighted, and hides the cursor again.
void showBoundaryValue(DialogContext& ctx, int16_t value, int16_t index);

}  // namespace ixoral
