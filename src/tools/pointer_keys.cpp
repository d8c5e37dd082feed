#include "tools/pointer_keys.h"

#include "render/ega_register_writes.h"

namespace ixoral {

namespace {
constexpr uint8_t kEitherShift = platform::shift::kRight | platform::shift::kLeft;
constexpr int16_t kFastStep = 10;
}  // namespace

uint8_t readPointerKey(App& app) {
    platform::Keyboard& keyboard = app.machine.keyboard();
    keyboard.keyWaiting();
    return keyboard.readByte();
}

PointerMove readPointerMove(App& app) {
    platform::Keyboard& keyboard = app.machine.keyboard();
    PointerMove move;
    move.scanCode = keyboard.readByte();
    if ((keyboard.shiftFlags() & kEitherShift) != 0) {
        move.step = kFastStep;
    }
    return move;
}

void beginXorMarks(App& app) {
    setGraphicsRegister(app.machine.ega(), platform::gc::kDataRotate, 0x18);
}

void endXorMarks(App& app) {
    setGraphicsRegister(app.machine.ega(), platform::gc::kDataRotate, 0x00);
}

}  // namespace ixoral
