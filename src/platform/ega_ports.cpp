// The adapter's registers: Graphics Controller, Sequencer, Attribute Controller, Input Status 1.
#include "platform/ega.h"
#include "platform/retrace_clock.h"

namespace ixoral::platform {

Ega::Ega(RetraceClock& clock) : clock_(clock) {
    graphics_[gc::kBitMask] = 0xFF;
    sequencer_[seq::kMapMask] = 0x0F;
    // The derived masks follow the registers, so this comes after they are set; the Map Mask
    // belongs to the Sequencer and is decoded separately.
    decodeGraphics();
    mapMask_ = spread(0x0F);
}

// Rebuilds the fields derived from graphics_; they are stale after a register change until this
// has run.
void Ega::decodeGraphics() {
    setResetEnable_ = spread(graphics_[gc::kEnableSetReset] & 0x0F);
    // Planes that are not enabled hold 00h here: Set/Reset 05h with Enable 04h leaves only plane
    // 2, 00FF0000h.
    setResetData_ = spread(graphics_[gc::kSetReset] & 0x0F) & setResetEnable_;
    bitMask_ = broadcast(graphics_[gc::kBitMask]);
    const auto rotation = get<gc::DataRotate>();
    rotateCount_ = rotation.count;
    function_ = rotation.function;
    const auto mode = get<gc::Mode>();
    writeMode_ = mode.writeMode;
    readMode1_ = mode.readMode == 1;
    // Plane p sits at bit 8p of the plane word, so plane 2 gives a shift of 16.
    readShift_ = static_cast<uint8_t>(8 * (get<gc::ReadMapSelect>().plane & 3));
}

void Ega::outbOther(uint16_t portNumber, uint8_t value) {
    if (portNumber != port::kAttributeController) {
        return;  // ports the program does not use
    }
    // One port takes address and data in turn; the flip-flop tells which is due.
    if (!attributeFlipFlopData_) {
        const auto address = attr::Address::from(value);
        attributeIndex_ = address.index;
        displayEnabled_ = address.displayEnabled;
    } else if (attributeIndex_ < attr::kPaletteRegisters) {
        palette_[attributeIndex_] = value & attr::kColorBits;
    }
    // Toggles even when the data byte was dropped because the index is past the palette, so the
    // pairing of address and data holds.
    attributeFlipFlopData_ = !attributeFlipFlopData_;
}

InputStatus1 Ega::readInputStatus1() {
    // After a status read the next write to the attribute port is taken as an address, whatever
    // came before.
    attributeFlipFlopData_ = false;
    // One look feeds both bits: SteppedRetrace moves on with each look, so a second one would
    // contradict the first.
    const bool retrace = clock_.inRetrace();
    return {.displayInactive = retrace, .verticalRetrace = retrace};
}

uint8_t Ega::inb(uint16_t portNumber) {
    if (portNumber == port::kInputStatus1) {
        return readInputStatus1().byte();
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
        palette_[i] = standard[i] & attr::kColorBits;
    }
    attributeFlipFlopData_ = false;
    displayEnabled_ = true;
    if (clearMemory) {
        memory_.fill(0);
    }
}

}  // namespace ixoral::platform
