/*
 * Reads keys for the pointing tools and switches the EGA write function around their XOR drawing;
 * a 0 from readPointerKey must be followed by readPointerMove, which takes the second byte of the
 * extended key.
 */
#include "tools/pointer_keys.h"

#include "platform/ega/ega.h"

namespace ixoral {

namespace {
constexpr uint8_t kEitherShift = platform::shift::kRight | platform::shift::kLeft;
constexpr int16_t kFastStep = 10;
}  // namespace

uint8_t readPointerKey(ToolContext& ctx) {
    platform::Keyboard& keyboard = ctx.machine.keyboard();
    keyboard.keyWaiting();
    return keyboard.readByte();
}

PointerMove readPointerMove(ToolContext& ctx) {
    platform::Keyboard& keyboard = ctx.machine.keyboard();
    PointerMove move;
    move.scanCode = keyboard.readByte();
    // One Shift key is enough, since the mask matches when either bit is set.
    if ((keyboard.shiftFlags() & kEitherShift) != 0) {
        move.step = kFastStep;
    }
    return move;
}

void beginXorMarks(ToolContext& ctx) {
    ctx.machine.ega().set(platform::gc::DataRotate{.function = platform::WriteFunction::Xor});
}

void endXorMarks(ToolContext& ctx) {
    ctx.machine.ega().set(platform::gc::DataRotate{});
}

}  // namespace ixoral
