// The Sequencer. Of its registers the program uses the Map Mask, which decides the planes that
// the processor's writes reach; the others are stored.
#pragma once

#include <array>
#include <cstdint>

#include "platform/ega/plane_word.h"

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

class Sequencer {
  public:
    Sequencer() { reset(); }
    // The values a BIOS mode set leaves: Map Mask 0Fh, all others 0.
    void reset() {
        registers_.fill(0);
        registers_[seq::kMapMask] = 0x0F;
        index_ = 0;
        planes_ = spread(0x0F);
    }

    // The index port addresses a register (bits 0-2); the data port writes or reads it.
    void writeIndex(uint8_t value) { index_ = value & 0x07; }
    void writeData(uint8_t value) {
        if (index_ < seq::kCount) {
            registers_[index_] = value;
            planes_ = spread(registers_[seq::kMapMask] & 0x0F);
        }
    }
    uint8_t readData() const { return index_ < seq::kCount ? registers_[index_] : 0xFF; }
    uint8_t index() const { return index_; }
    uint8_t registerByte(int index) const { return registers_[index % seq::kCount]; }
    template <class R>
    R get() const {
        return R::from(registers_[R::kIndex]);
    }

    // FFh in the bytes of the planes that the Map Mask lets a write reach.
    uint32_t writtenPlanes() const { return planes_; }

  private:
    std::array<uint8_t, seq::kCount> registers_{};
    uint8_t index_ = 0;
    uint32_t planes_ = 0xFFFFFFFFu;
};

}  // namespace ixoral::platform
