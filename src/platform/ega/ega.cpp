// The adapter as a whole: its ports for reading, Input Status Register 1 and the mode set's reset.
#include "platform/ega/ega.h"
#include "platform/ega/retrace_clock.h"

namespace ixoral::platform {

Ega::Ega(RetraceClock& clock) : clock_(clock) {}

InputStatus1 Ega::readInputStatus1() {
    attributes_.resetFlipFlop();
    // One look fills both bits. A clock that steps on every look would give the opposite answer to
    // a second call, and the two bits would disagree within one status byte.
    const bool retrace = clock_.inRetrace();
    return {.displayInactive = retrace, .verticalRetrace = retrace};
}

uint8_t Ega::inb(uint16_t portNumber) {
    switch (portNumber) {
        case port::kInputStatus1:
            return readInputStatus1().byte();
        case port::kGraphicsData:
            return graphics_.readData();
        case port::kSequencerData:
            return sequencer_.readData();
        default:
            // Every other port reads as FFh, the two index ports included; the current indices are
            // available only through graphicsIndex and sequencerIndex.
            return 0xFF;
    }
}

void Ega::awaitRetraceEdge() {
    clock_.awaitEdge();
}

void Ega::displayShown() {
    clock_.displayShown();
}

void Ega::resetRegisters(const std::array<uint8_t, 16>& standard, bool clearMemory) {
    clock_.modeSet();
    graphics_.reset();
    sequencer_.reset();
    attributes_.reset(standard);
    // The latches are left alone either way, so a write in write mode 1 still stores what the last
    // read loaded.
    if (clearMemory) {
        memory_.fill(0);
    }
}

}  // namespace ixoral::platform
