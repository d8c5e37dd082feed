// The Attribute Controller's registers: the sixteen palette registers, which turn a pixel's
// value into one of the 64 EGA colours, behind one port that alternates between an address and
// a data byte. Reading Input Status Register 1 puts that flip-flop back to the address.
#pragma once

#include <cstdint>

namespace ixoral::platform {

namespace port {
inline constexpr uint16_t kAttributeController = 0x3C0;  // address/data through one flip-flop
inline constexpr uint16_t kInputStatus1 = 0x3DA;
}  // namespace port

namespace attr {

inline constexpr int kPaletteRegisters = 16;

// The address byte: the register (bits 0-4) and the palette address source (bit 5). With bit 5
// clear the processor has the palette and the display is blanked; set, the display has it.
struct Address {
    uint8_t index = 0;
    bool displayEnabled = true;
    constexpr uint8_t byte() const {
        return static_cast<uint8_t>((index & 0x1F) | (displayEnabled ? 0x20 : 0x00));
    }
    static constexpr Address from(uint8_t byte) {
        return {static_cast<uint8_t>(byte & 0x1F), (byte & 0x20) != 0};
    }
};

// A palette register holds a 6-bit colour: bits 0-2 blue, green, red, bits 3-5 their
// secondary (low-intensity) parts.
inline constexpr uint8_t kColorBits = 0x3F;

}  // namespace attr

// Input Status Register 1, as a read returns it.
struct InputStatus1 {
    bool displayInactive = false;  // bit 0: no pixel is being shown (true in the retrace too)
    bool verticalRetrace = false;  // bit 3
    constexpr uint8_t byte() const {
        return static_cast<uint8_t>((displayInactive ? 0x01 : 0x00) |
                                    (verticalRetrace ? 0x08 : 0x00));
    }
};

}  // namespace ixoral::platform
