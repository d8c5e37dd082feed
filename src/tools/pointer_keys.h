// The keys of the pointing tools (zoom box and cross-hair) and the XOR marks they draw.
#pragma once

#include <cstdint>

#include "tools/tool_context.h"

namespace ixoral {

// The next key byte as the pointing tools' loops take it: the key-waiting test, then the read.
// When nothing is waiting the read itself waits for the key, which is the same for the user.
uint8_t readPointerKey(ToolContext& ctx);

// The scan code that follows the 0 of an extended key, and the step of a move with it:
// 10 while either Shift key is down, 1 otherwise.
struct PointerMove {
    uint8_t scanCode = 0;
    int16_t step = 1;
};
PointerMove readPointerMove(ToolContext& ctx);

// Data Rotate/Function Select to XOR while the marks are drawn, and back to replace after.
void beginXorMarks(ToolContext& ctx);
void endXorMarks(ToolContext& ctx);

}  // namespace ixoral
