// Two-byte register writes shared by the drawing primitives: the index to the index port, then
// the value to the data port.
#pragma once

#include <cstdint>

#include "platform/ega.h"

namespace ixoral {

inline void setGraphicsRegister(platform::Ega& ega, uint8_t index, uint8_t value) {
    ega.outb(platform::port::kGraphicsIndex, index);
    ega.outb(platform::port::kGraphicsData, value);
}

inline void setSequencerRegister(platform::Ega& ega, uint8_t index, uint8_t value) {
    ega.outb(platform::port::kSequencerIndex, index);
    ega.outb(platform::port::kSequencerData, value);
}

// The byte of display memory that holds pixel (x, y), in the 16-bit offset arithmetic of the
// adapter's segment: whatever the coordinates, the access stays inside the planes.
inline uint16_t pixelOffset(int16_t x, int16_t y) {
    return static_cast<uint16_t>(y * platform::Ega::kBytesPerRow + (x >> 3));
}

}  // namespace ixoral
