// The Sequencer's registers as values with named fields. Of the Sequencer the program uses the
// Map Mask, which decides the planes that the processor's writes reach.
#pragma once

#include <cstdint>

namespace ixoral::platform {

namespace port {
inline constexpr uint16_t kSequencerIndex = 0x3C4;
inline constexpr uint16_t kSequencerData = 0x3C5;
}  // namespace port

namespace seq {

// Register indices.
inline constexpr uint8_t kMapMask = 2;
inline constexpr int kCount = 5;

// Map Mask: bit p set lets a write reach plane p (bits 0-3); the other planes keep their byte.
struct MapMask {
    static constexpr uint16_t kIndexPort = port::kSequencerIndex;
    static constexpr uint8_t kIndex = kMapMask;
    uint8_t planes = 0x0F;
    constexpr uint8_t byte() const { return planes; }
    static constexpr MapMask from(uint8_t byte) { return {byte}; }
};

}  // namespace seq

}  // namespace ixoral::platform
