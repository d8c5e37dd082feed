// The adapter's blocks pass the four planes' bytes at one offset around as one 32-bit word,
// plane p in bits 8p..8p+7.
#pragma once

#include <cstdint>

namespace ixoral::platform {

// The same byte in each of the four planes.
constexpr uint32_t broadcast(uint8_t byte) {
    return uint32_t{byte} * 0x01010101u;
}

// FFh in the planes whose bit is set in `planes` (bits 0..3), 00h in the others.
constexpr uint32_t spread(unsigned planes) {
    return ((planes & 1) ? 0x000000FFu : 0) | ((planes & 2) ? 0x0000FF00u : 0) |
           ((planes & 4) ? 0x00FF0000u : 0) | ((planes & 8) ? 0xFF000000u : 0);
}

}  // namespace ixoral::platform
