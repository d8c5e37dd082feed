// The EGA adapter as the program sees it: four 64 KB bit planes behind 16-bit offsets and their
// four latches, with the Graphics Controller, the Sequencer and the Attribute Controller in
// front, and Input Status Register 1. The program programs the registers with typed values
// (set); the ports take the byte and word writes of the processor, with the same effect.
// Display memory is read and written byte by byte, and every effect follows the adapter's latch
// and write-mode rules.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/ega/attribute_controller.h"
#include "platform/ega/graphics_controller.h"
#include "platform/ega/sequencer.h"

namespace ixoral::platform {

class RetraceClock;

// A value of an indexed register: its index goes to `kIndexPort`, its byte to the data port
// just after it.
template <class R>
concept IndexedRegister = requires(R value, uint8_t byte) {
    { R::kIndexPort } -> std::convertible_to<uint16_t>;
    { R::kIndex } -> std::convertible_to<uint8_t>;
    { value.byte() } -> std::same_as<uint8_t>;
    { R::from(byte) } -> std::same_as<R>;
};

class Ega {
  public:
    static constexpr int kPlanes = 4;
    static constexpr size_t kPlaneBytes = 65536;
    static constexpr int kBytesPerRow = 80;
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 350;

    // The clock behind the retrace bit of Input Status Register 1; it must outlive the adapter.
    explicit Ega(RetraceClock& clock);

    // Port output. A word write puts the low byte on the port and the high byte on port + 1,
    // as the processor's OUT DX,AX does. Ports the program does not use take nothing.
    void outb(uint16_t portNumber, uint8_t value) {
        switch (portNumber) {
            case port::kGraphicsIndex:
                graphics_.writeIndex(value);
                return;
            case port::kGraphicsData:
                graphics_.writeData(value);
                return;
            case port::kSequencerIndex:
                sequencer_.writeIndex(value);
                return;
            case port::kSequencerData:
                sequencer_.writeData(value);
                return;
            case port::kAttributeController:
                attributes_.write(value);
                return;
            default:
                return;
        }
    }
    void outw(uint16_t portNumber, uint16_t value) {
        outb(portNumber, static_cast<uint8_t>(value & 0xFF));
        outb(static_cast<uint16_t>(portNumber + 1), static_cast<uint8_t>(value >> 8));
    }
    // Port input. Reading 3DAh also resets the attribute controller's flip-flop to its index state.
    uint8_t inb(uint16_t portNumber);

    // Writes an indexed register as the processor does: the index to the index port, then the
    // byte to the data port, leaving the index port addressing that register.
    template <IndexedRegister R>
    void set(R value) {
        outb(R::kIndexPort, R::kIndex);
        outb(static_cast<uint16_t>(R::kIndexPort + 1), value.byte());
    }
    // The value an indexed register holds.
    template <IndexedRegister R>
    R get() const {
        if constexpr (R::kIndexPort == port::kGraphicsIndex) {
            return graphics_.get<R>();
        } else {
            static_assert(R::kIndexPort == port::kSequencerIndex);
            return sequencer_.get<R>();
        }
    }
    // Loads palette register `index` (0-15) with `color` through the attribute controller, which
    // must be in its address state: the address with the display blanked, the colour, then the
    // address that gives the palette back to the display.
    void loadPaletteRegister(uint8_t index, uint8_t color) {
        outb(port::kAttributeController, attr::Address{index, false}.byte());
        outb(port::kAttributeController, color);
        outb(port::kAttributeController, attr::Address{}.byte());
    }
    // Reads Input Status Register 1, which also puts the attribute controller in its address
    // state.
    InputStatus1 readInputStatus1();
    // Between two looks at the retrace bit while waiting for it to change: the thread sleeps to
    // the clock's next edge of the retrace.
    void awaitRetraceEdge();
    // The display has been shown since the last mode set (the console shows it at every call):
    // from now on what the adapter shows is seen, and the retrace keeps its real time.
    void displayShown();

    // Processor access to display memory (segment A000h). A read loads all four latches and
    // returns what the read mode makes of them. A write stores what the Graphics Controller makes
    // of the data and the latches, in the planes of the Map Mask.
    uint8_t read(uint16_t offset) {
        latches_ = memory_[offset];
        return graphics_.read(latches_);
    }
    void write(uint16_t offset, uint8_t value) {
        const uint32_t planes = sequencer_.writtenPlanes();
        memory_[offset] =
            (memory_[offset] & ~planes) | (graphics_.written(value, latches_) & planes);
    }

    // `count` writes of `value` at consecutive offsets from `offset` (wrapping in the segment),
    // with exactly the effect of that many write() calls.
    void writeRun(uint16_t offset, uint16_t count, uint8_t value);
    // write(offset + i, values[i]) for each value in turn (wrapping in the segment), and
    // out[i] = read(offset + i) for each byte of `out` in turn: exactly the effect of those calls.
    void writeBytes(uint16_t offset, std::span<const uint8_t> values);
    void readBytes(uint16_t offset, std::span<uint8_t> out);
    // `count` pairs of read(src + i) and write(dst + i, value), i counting up from 0 (wrapping in
    // the segment), with exactly the effect of those calls: in write mode 1 the latch copy of a
    // block of bytes.
    void copyRun(uint16_t src, uint16_t dst, uint16_t count, uint8_t value);

    // Direct views without latch effects: for the scan-out, the image writers and the tests.
    uint8_t planeByte(int plane, uint16_t offset) const {
        return static_cast<uint8_t>(memory_[offset] >> (8 * (plane & 3)));
    }
    void setPlaneByte(int plane, uint16_t offset, uint8_t value) {
        const int shift = 8 * (plane & 3);
        memory_[offset] = (memory_[offset] & ~(0xFFu << shift)) | (uint32_t{value} << shift);
    }
    // All four planes of one byte, plane p in bits 8p..8p+7; also without latch effects.
    uint32_t planeBytes(uint16_t offset) const { return memory_[offset]; }
    void setPlaneBytes(uint16_t offset, uint32_t planes) { memory_[offset] = planes; }
    // Colour index 0..15 of pixel (x, y); y may run up to 818 (the shadow page lies at 460..809).
    int pixel(int x, int y) const;
    uint8_t graphicsRegister(int index) const { return graphics_.registerByte(index); }
    uint8_t sequencerRegister(int index) const { return sequencer_.registerByte(index); }
    uint8_t graphicsIndex() const { return graphics_.index(); }
    uint8_t sequencerIndex() const { return sequencer_.index(); }
    uint8_t latch(int plane) const { return static_cast<uint8_t>(latches_ >> (8 * (plane & 3))); }
    // The 16 palette registers as loaded (6-bit EGA colour values).
    uint8_t paletteRegister(int index) const { return attributes_.palette()[index & 15]; }
    const std::array<uint8_t, 16>& palette() const { return attributes_.palette(); }
    // False while the attribute controller is addressed with bit 5 clear (the display is blanked).
    bool displayEnabled() const { return attributes_.displayEnabled(); }

    // What a BIOS mode set does to the registers: the Graphics Controller back to its power-on
    // values (Bit Mask FFh, all others 0), Map Mask 0Fh, the palette loaded with `standard`.
    // Display memory is cleared only when `clearMemory` is true. The display shows nothing of the
    // new mode until it is next shown.
    void resetRegisters(const std::array<uint8_t, 16>& standard, bool clearMemory);

  private:
    // Applies `f` to the words at `count` consecutive offsets from `offset`, wrapping in the
    // segment.
    template <class F>
    void forEachWord(uint16_t offset, uint16_t count, F f) {
        const size_t first = offset;
        const size_t beforeEnd = std::min<size_t>(count, kPlaneBytes - first);
        for (size_t i = 0; i < beforeEnd; ++i) {
            f(memory_[first + i]);
        }
        for (size_t i = 0; i < count - beforeEnd; ++i) {
            f(memory_[i]);
        }
    }

    RetraceClock& clock_;
    // Plane p of offset o in bits 8p..8p+7 of memory_[o].
    std::array<uint32_t, kPlaneBytes> memory_{};
    uint32_t latches_ = 0;
    GraphicsController graphics_;
    Sequencer sequencer_;
    AttributeController attributes_;
};

}  // namespace ixoral::platform
