// Display memory: the planes, the latches and the read and write modes.
#include "platform/ega.h"

namespace ixoral::platform {

namespace {

uint8_t rotateRight(uint8_t value, int count) {
    count &= 7;
    return count == 0 ? value : static_cast<uint8_t>((value >> count) | (value << (8 - count)));
}

uint8_t applyFunction(WriteFunction function, uint8_t data, uint8_t latch) {
    switch (function) {
        case WriteFunction::And:
            return data & latch;
        case WriteFunction::Or:
            return data | latch;
        case WriteFunction::Xor:
            return data ^ latch;
        case WriteFunction::Replace:
        default:
            return data;
    }
}

}  // namespace

uint8_t Ega::read(uint16_t offset) {
    for (int p = 0; p < kPlanes; ++p) {
        latches_[p] = planes_[p][offset];
    }
    const uint8_t mode = graphics_[gc::kMode];
    if ((mode & 0x08) == 0) {
        return latches_[graphics_[gc::kReadMapSelect] & 3];
    }
    // Read mode 1: a bit is set where the pixel's colour matches Color Compare in the planes
    // that Color Don't Care selects.
    uint8_t result = 0xFF;
    for (int p = 0; p < kPlanes; ++p) {
        if ((graphics_[gc::kColorDontCare] >> p) & 1) {
            const uint8_t want = ((graphics_[gc::kColorCompare] >> p) & 1) ? 0xFF : 0x00;
            result &= static_cast<uint8_t>(~(latches_[p] ^ want));
        }
    }
    return result;
}

void Ega::write(uint16_t offset, uint8_t value) {
    const uint8_t mapMask = sequencer_[seq::kMapMask];
    const int writeMode = graphics_[gc::kMode] & 3;
    if (writeMode == 1) {
        // Write mode 1: the latches go to the enabled planes; the data and the Bit Mask do not count.
        for (int p = 0; p < kPlanes; ++p) {
            if ((mapMask >> p) & 1) {
                planes_[p][offset] = latches_[p];
            }
        }
        return;
    }
    const uint8_t rotate = graphics_[gc::kDataRotate];
    const auto function = static_cast<WriteFunction>((rotate >> 3) & 3);
    const uint8_t bitMask = graphics_[gc::kBitMask];
    const uint8_t rotated = rotateRight(value, rotate & 7);
    for (int p = 0; p < kPlanes; ++p) {
        uint8_t data;
        if (writeMode == 2) {
            data = ((value >> p) & 1) ? 0xFF : 0x00;
        } else if ((graphics_[gc::kEnableSetReset] >> p) & 1) {
            data = ((graphics_[gc::kSetReset] >> p) & 1) ? 0xFF : 0x00;
        } else {
            data = rotated;
        }
        const uint8_t combined = applyFunction(function, data, latches_[p]);
        const uint8_t result =
            static_cast<uint8_t>((combined & bitMask) | (latches_[p] & static_cast<uint8_t>(~bitMask)));
        if ((mapMask >> p) & 1) {
            planes_[p][offset] = result;
        }
    }
}

int Ega::pixel(int x, int y) const {
    const auto offset = static_cast<uint16_t>(y * kBytesPerRow + (x >> 3));
    const int bit = 7 - (x & 7);
    int index = 0;
    for (int p = 0; p < kPlanes; ++p) {
        index |= ((planes_[p][offset] >> bit) & 1) << p;
    }
    return index;
}

}  // namespace ixoral::platform
