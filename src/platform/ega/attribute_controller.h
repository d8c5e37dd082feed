// The Attribute Controller: the sixteen palette registers, which turn a pixel's value into one
// of the 64 EGA colours, behind one port that alternates between an address and a data byte.
// Reading Input Status Register 1 puts that flip-flop back to the address.
#pragma once

#include <array>
#include <cstddef>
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

class AttributeController {
  public:
    // A byte on the port: an address in the address state, the addressed register's new value
    // in the data state; every byte turns the flip-flop over.
    void write(uint8_t value) {
        if (!dataNext_) {
            const auto address = attr::Address::from(value);
            index_ = address.index;
            displayEnabled_ = address.displayEnabled;
        } else if (index_ < attr::kPaletteRegisters) {
            palette_[index_] = value & attr::kColorBits;
        }
        dataNext_ = !dataNext_;
    }
    // Back to the address state, as a read of Input Status Register 1 does.
    void resetFlipFlop() { dataNext_ = false; }
    // What a BIOS mode set does: the palette loaded with `standard`, the display enabled and
    // the flip-flop in the address state.
    void reset(const std::array<uint8_t, attr::kPaletteRegisters>& standard) {
        for (size_t i = 0; i < palette_.size(); ++i) {
            palette_[i] = standard[i] & attr::kColorBits;
        }
        dataNext_ = false;
        displayEnabled_ = true;
    }

    // The 16 palette registers as loaded (6-bit EGA colour values).
    const std::array<uint8_t, attr::kPaletteRegisters>& palette() const { return palette_; }
    // False while the display is blanked because the processor has the palette.
    bool displayEnabled() const { return displayEnabled_; }

  private:
    std::array<uint8_t, attr::kPaletteRegisters> palette_{};
    uint8_t index_ = 0;
    bool dataNext_ = false;
    bool displayEnabled_ = true;
};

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
