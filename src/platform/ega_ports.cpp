// The adapter's registers: Graphics Controller, Sequencer, Attribute Controller, Input Status 1.
#include "platform/ega.h"
#include "platform/retrace_clock.h"

namespace ixoral::platform {

Ega::Ega(RetraceClock& clock) : clock_(clock) {
    graphics_[gc::kBitMask] = 0xFF;
    sequencer_[seq::kMapMask] = 0x0F;
    decodeGraphics();
    mapMask_ = spread(0x0F);
}

void Ega::decodeGraphics() {
    setResetEnable_ = spread(graphics_[gc::kEnableSetReset] & 0x0F);
    setResetData_ = spread(graphics_[gc::kSetReset] & 0x0F) & setResetEnable_;
    bitMask_ = broadcast(graphics_[gc::kBitMask]);
    rotateCount_ = graphics_[gc::kDataRotate] & 7;
    function_ = static_cast<WriteFunction>((graphics_[gc::kDataRotate] >> 3) & 3);
    writeMode_ = graphics_[gc::kMode] & 3;
    readMode1_ = (graphics_[gc::kMode] & 0x08) != 0;
    readShift_ = static_cast<uint8_t>(8 * (graphics_[gc::kReadMapSelect] & 3));
}

void Ega::outbOther(uint16_t portNumber, uint8_t value) {
    if (portNumber != port::kAttributeController) {
        return;  // ports the program does not use
    }
    if (!attributeFlipFlopData_) {
        // Index state: bits 0-4 address a register; bit 5 clear blanks the display while the
        // palette is addressed.
        attributeIndex_ = value & 0x1F;
        displayEnabled_ = (value & 0x20) != 0;
    } else if (attributeIndex_ < 16) {
        palette_[attributeIndex_] = value & 0x3F;
    }
    attributeFlipFlopData_ = !attributeFlipFlopData_;
}

uint8_t Ega::inb(uint16_t portNumber) {
    if (portNumber == port::kInputStatus1) {
        attributeFlipFlopData_ = false;
        const bool retrace = clock_.inRetrace();
        // Bit 3: vertical retrace; bit 0: display inactive (true during the retrace too).
        return static_cast<uint8_t>((retrace ? 0x08 : 0x00) | (retrace ? 0x01 : 0x00));
    }
    if (portNumber == port::kGraphicsData) {
        return graphicsIndex_ < gc::kCount ? graphics_[graphicsIndex_] : 0xFF;
    }
    if (portNumber == port::kSequencerData) {
        return sequencerIndex_ < seq::kCount ? sequencer_[sequencerIndex_] : 0xFF;
    }
    return 0xFF;
}

void Ega::resetRegisters(const std::array<uint8_t, 16>& standard, bool clearMemory) {
    graphics_.fill(0);
    graphics_[gc::kBitMask] = 0xFF;
    sequencer_.fill(0);
    sequencer_[seq::kMapMask] = 0x0F;
    graphicsIndex_ = 0;
    sequencerIndex_ = 0;
    decodeGraphics();
    mapMask_ = spread(0x0F);
    for (size_t i = 0; i < palette_.size(); ++i) {
        palette_[i] = standard[i] & 0x3F;
    }
    attributeFlipFlopData_ = false;
    displayEnabled_ = true;
    if (clearMemory) {
        memory_.fill(0);
    }
}

}  // namespace ixoral::platform
