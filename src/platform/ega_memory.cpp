// Display memory: what the inline accesses of ega.h leave out.
#include "platform/ega.h"

namespace ixoral::platform {

uint8_t Ega::compareColors() const {
    // Read mode 1: a bit is set where the pixel's colour matches Color Compare in the planes
    // that Color Don't Care selects.
    const uint32_t care = spread(graphics_[gc::kColorDontCare] & 0x0F);
    const uint32_t want = spread(graphics_[gc::kColorCompare] & 0x0F);
    const uint32_t differ = (latches_ ^ want) & care;
    const uint32_t any = differ | (differ >> 8) | (differ >> 16) | (differ >> 24);
    return static_cast<uint8_t>(~any);
}

int Ega::pixel(int x, int y) const {
    const auto offset = static_cast<uint16_t>(y * kBytesPerRow + (x >> 3));
    const int bit = 7 - (x & 7);
    const uint32_t planes = memory_[offset] >> bit;
    return static_cast<int>((planes & 1) | ((planes >> 7) & 2) | ((planes >> 14) & 4) |
                            ((planes >> 21) & 8));
}

}  // namespace ixoral::platform
