// What the graphics screen tools work on: what the dialogs do, and the zoom box and cross-hair.
#pragma once

#include <cstdint>

#include "dialogs/dialog_context.h"

namespace ixoral {

// The zoom box and the cross-hair.
struct PointerState {
    int16_t boxX = 0;
    int16_t boxY = 0;
    int16_t boxHeight = 0;
    int16_t boxWidth = 0;
    double boxAspect = 0.0;
    int16_t crossX = 0;
    int16_t crossY = 0;
};

struct ToolContext : DialogContext {
    using DialogContext::DialogContext;

    PointerState pointer;
};

}  // namespace ixoral
