// The Graphics Controller: what the inline accesses of graphics_controller.h leave out.
#include "platform/ega/graphics_controller.h"

namespace ixoral::platform {

void GraphicsController::reset() {
    registers_.fill(0);
    registers_[gc::kBitMask] = 0xFF;
    index_ = 0;
    decodeAll();
}

void GraphicsController::decodeAll() {
    setResetEnable_ = spread(get<gc::EnableSetReset>().planes & 0x0F);
    setResetData_ = spread(get<gc::SetReset>().color & 0x0F) & setResetEnable_;
    bitMask_ = broadcast(get<gc::BitMask>().bits);
    const auto rotation = get<gc::DataRotate>();
    rotateCount_ = rotation.count;
    function_ = rotation.function;
    const auto mode = get<gc::Mode>();
    writeMode_ = mode.writeMode;
    readMode1_ = mode.readMode == 1;
    readShift_ = static_cast<uint8_t>(8 * (get<gc::ReadMapSelect>().plane & 3));
}

uint8_t GraphicsController::compareColors(uint32_t latches) const {
    // Read mode 1: a bit is set where the pixel's colour matches Color Compare in the planes
    // that Color Don't Care selects.
    const uint32_t care = spread(get<gc::ColorDontCare>().planes & 0x0F);
    const uint32_t want = spread(get<gc::ColorCompare>().color & 0x0F);
    const uint32_t differ = (latches ^ want) & care;
    const uint32_t any = differ | (differ >> 8) | (differ >> 16) | (differ >> 24);
    return static_cast<uint8_t>(~any);
}

}  // namespace ixoral::platform
