// The EGA adapter as the program sees it: four 64 KB bit planes behind 16-bit offsets, the four
// latches, the Graphics Controller, the Sequencer's Map Mask, the Attribute Controller's palette
// and Input Status Register 1. The program programs the registers with typed values (set); the
// ports take the byte and word writes of the processor, with the same effect. Display memory is
// read and written byte by byte, and every effect follows the adapter's latch and write-mode rules.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>

#include "platform/attribute_controller.h"
#include "platform/graphics_controller.h"
#include "platform/sequencer.h"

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
    // as the processor's OUT DX,AX does.
    void outb(uint16_t portNumber, uint8_t value) {
        switch (portNumber) {
            case port::kGraphicsIndex:
                graphicsIndex_ = value & 0x0F;
                return;
            case port::kGraphicsData:
                if (graphicsIndex_ < gc::kCount) {
                    graphics_[graphicsIndex_] = value;
                    decodeGraphicsRegister(graphicsIndex_);
                }
                return;
            case port::kSequencerIndex:
                sequencerIndex_ = value & 0x07;
                return;
            case port::kSequencerData:
                if (sequencerIndex_ < seq::kCount) {
                    sequencer_[sequencerIndex_] = value;
                    mapMask_ = spread(sequencer_[seq::kMapMask] & 0x0F);
                }
                return;
            default:
                outbOther(portNumber, value);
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
            return R::from(graphics_[R::kIndex]);
        } else {
            static_assert(R::kIndexPort == port::kSequencerIndex);
            return R::from(sequencer_[R::kIndex]);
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

    // Processor access to display memory (segment A000h). A read loads all four latches and
    // returns the plane of Read Map Select (read mode 0) or the colour compare (read mode 1).
    // A write goes through the
    // write mode, Set/Reset, the function, the Bit Mask and the Map Mask.
    uint8_t read(uint16_t offset) {
        latches_ = memory_[offset];
        if (!readMode1_) {
            return static_cast<uint8_t>(latches_ >> readShift_);
        }
        return compareColors();
    }
    void write(uint16_t offset, uint8_t value) {
        uint32_t result;
        if (writeMode_ == 1) {
            result = latches_;
        } else {
            uint32_t data;
            if (writeMode_ == 2) {
                data = spread(value & 0x0F);
            } else {
                data = (broadcast(rotate(value)) & ~setResetEnable_) | setResetData_;
            }
            switch (function_) {
                case WriteFunction::And:
                    data &= latches_;
                    break;
                case WriteFunction::Or:
                    data |= latches_;
                    break;
                case WriteFunction::Xor:
                    data ^= latches_;
                    break;
                case WriteFunction::Replace:
                    break;
            }
            result = (data & bitMask_) | (latches_ & ~bitMask_);
        }
        memory_[offset] = (memory_[offset] & ~mapMask_) | (result & mapMask_);
    }

    // `count` writes of `value` at consecutive offsets from `offset` (wrapping in the segment),
    // with exactly the effect of that many write() calls.
    void writeRun(uint16_t offset, uint16_t count, uint8_t value);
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
    uint8_t graphicsRegister(int index) const { return graphics_[index % gc::kCount]; }
    uint8_t sequencerRegister(int index) const { return sequencer_[index % seq::kCount]; }
    uint8_t graphicsIndex() const { return graphicsIndex_; }
    uint8_t sequencerIndex() const { return sequencerIndex_; }
    uint8_t latch(int plane) const { return static_cast<uint8_t>(latches_ >> (8 * (plane & 3))); }
    // The 16 palette registers as loaded (6-bit EGA colour values; the low 6 bits count).
    uint8_t paletteRegister(int index) const { return palette_[index & 15]; }
    const std::array<uint8_t, 16>& palette() const { return palette_; }
    // False while the attribute controller is addressed with bit 5 clear (the display is blanked).
    bool displayEnabled() const { return displayEnabled_; }

    // What a BIOS mode set does to the registers: the Graphics Controller back to its power-on
    // values (Bit Mask FFh, all others 0), Map Mask 0Fh, the palette loaded with `standard`.
    // Display memory is cleared only when `clearMemory` is true.
    void resetRegisters(const std::array<uint8_t, 16>& standard, bool clearMemory);

  private:
    // A byte in each of the four planes, plane p in bits 8p..8p+7.
    static constexpr uint32_t broadcast(uint8_t byte) { return uint32_t{byte} * 0x01010101u; }
    // FFh in the planes whose bit is set in `planes` (bits 0..3), 00h in the others.
    static constexpr uint32_t spread(unsigned planes) {
        return ((planes & 1) ? 0x000000FFu : 0) | ((planes & 2) ? 0x0000FF00u : 0) |
               ((planes & 4) ? 0x00FF0000u : 0) | ((planes & 8) ? 0xFF000000u : 0);
    }
    uint8_t rotate(uint8_t value) const {
        return rotateCount_ == 0
                   ? value
                   : static_cast<uint8_t>((value >> rotateCount_) | (value << (8 - rotateCount_)));
    }
    // The Graphics Controller's registers as the memory accesses use them: all of them, or the
    // one just written.
    void decodeGraphics();
    void decodeGraphicsRegister(uint8_t index) {
        switch (index) {
            case gc::kBitMask:
                bitMask_ = broadcast(graphics_[gc::kBitMask]);
                return;
            case gc::kSetReset:
                setResetData_ = spread(graphics_[gc::kSetReset] & 0x0F) & setResetEnable_;
                return;
            default:
                decodeGraphics();
        }
    }
    uint8_t compareColors() const;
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
    void outbOther(uint16_t portNumber, uint8_t value);

    RetraceClock& clock_;
    std::array<uint32_t, kPlaneBytes> memory_{};
    uint32_t latches_ = 0;
    std::array<uint8_t, gc::kCount> graphics_{};
    std::array<uint8_t, seq::kCount> sequencer_{};
    uint8_t graphicsIndex_ = 0;
    uint8_t sequencerIndex_ = 0;
    // Decoded from the registers.
    uint32_t setResetEnable_ = 0;
    uint32_t setResetData_ = 0;
    uint32_t bitMask_ = 0xFFFFFFFFu;
    uint32_t mapMask_ = 0xFFFFFFFFu;
    WriteFunction function_ = WriteFunction::Replace;
    uint8_t rotateCount_ = 0;
    uint8_t writeMode_ = 0;
    bool readMode1_ = false;
    uint8_t readShift_ = 0;
    std::array<uint8_t, 16> palette_{};
    uint8_t attributeIndex_ = 0;
    bool attributeFlipFlopData_ = false;
    bool displayEnabled_ = true;
};

}  // namespace ixoral::platform
